/*
 * Runs a reader's command on a PDF and cuts extracted text into a set, so order and repeats are
 * lost.
 */
#include "text_readers.h"

#include <algorithm>
#include <sstream>

#include "support/commands.h"

std::set<std::string> pieces_of(const std::string& text, Pieces pieces) {
  std::set<std::string> found;
  std::istringstream in(text);
  if (pieces == Pieces::words) {
    for (std::string word; in >> word;) found.insert(word);
    return found;
  }
  for (std::string line; std::getline(in, line);) {
    // Only spaces go: "a b" becomes "ab", and a blank line stays as an empty piece.
    std::erase(line, ' ');
    found.insert(line);
  }
  return found;
}

ProcessResult extract_text(const Reader& reader, const std::string& pdf) {
  return run_command(std::string(reader.before_path) + " '" + pdf + "' " + reader.after_path);
}
