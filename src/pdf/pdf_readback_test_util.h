// Test support: reading drawn pages back out of a saved report.
#pragma once

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>


struct DrawnText {
  double x = 0;
  double y = 0;
  double size = 0;
  std::string text;  // UTF-8, as drawn
  std::string actual_text;  // UTF-8: the /ActualText of the span it is drawn in, if any
};
struct DrawnLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0;
};
struct DrawnRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool filled = false;
  double line_width = 0;
};
struct PageDrawing {
  std::vector<DrawnText> texts;
  std::vector<DrawnLine> lines;
  std::vector<DrawnRect> rects;
};

inline void append_utf8(char32_t c, std::string* out) {
  if (c >= 0x10000) {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The UTF-8 of a hex string of UTF-16BE after its byte-order mark, "<FEFF...>".
inline std::string utf16_hex_text(const std::string& token) {
  std::string text;
  char32_t high = 0;
  for (std::size_t i = 5; i + 4 <= token.size() - 1; i += 4) {
    const auto unit = static_cast<char32_t>(std::stoul(token.substr(i, 4), nullptr, 16));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high = unit;
      continue;
    }
    append_utf8(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : unit, &text);
    high = 0;
  }
  return text;
}

// Reads the operators our content streams use: Tf, Tm, Tj, w, m, l, S, re, f, and the
// marked-content spans (BDC with an /ActualText, EMC) around text.
inline PageDrawing parse_content(std::string_view content) {
  PageDrawing page;
  std::istringstream in{std::string(content)};
  std::vector<double> numbers;
  std::string token;
  double size = 0;
  double line_width = 1;
  double tx = 0, ty = 0, mx = 0, my = 0;
  std::vector<DrawnLine> path;
  DrawnRect pending_rect;
  bool has_rect = false;
  std::string actual_text;
  while (in >> token) {
    const double* n = numbers.data();
    const std::size_t count = numbers.size();
    if (token == "<<") {  // a span's properties: << /ActualText <FEFF...> >>
      for (std::string key; in >> key && key != ">>";) {
        if (key == "/ActualText" && in >> key) actual_text = utf16_hex_text(key);
      }
      continue;
    }
    if (token == "EMC") {
      actual_text.clear();
      continue;
    }
    if (token[0] == '<') {
      std::string text;
      for (std::size_t i = 1; i + 4 <= token.size() - 1; i += 4) {
        append_utf8(static_cast<char32_t>(std::stoul(token.substr(i, 4), nullptr, 16)), &text);
      }
      page.texts.push_back({tx, ty, size, text, actual_text});
      continue;
    }
    if (token == "Tf" && count >= 1) size = n[count - 1];
    else if (token == "Tm" && count >= 2) tx = n[count - 2], ty = n[count - 1];
    else if (token == "w" && count >= 1) line_width = n[count - 1];
    else if (token == "m" && count >= 2) mx = n[count - 2], my = n[count - 1];
    else if (token == "l" && count >= 2) path.push_back({mx, my, n[count - 2], n[count - 1], line_width});
    else if (token == "re" && count >= 4) {
      pending_rect = {n[count - 4], n[count - 3], n[count - 2], n[count - 1], false, line_width};
      has_rect = true;
    } else if (token == "S") {
      page.lines.insert(page.lines.end(), path.begin(), path.end());
      path.clear();
      if (has_rect) page.rects.push_back(pending_rect);
      has_rect = false;
    } else if (token == "f") {
      if (has_rect) pending_rect.filled = true, page.rects.push_back(pending_rect);
      has_rect = false;
    } else {
      char* end = nullptr;
      const double value = std::strtod(token.c_str(), &end);
      if (end != token.c_str() && *end == '\0') {
        numbers.push_back(value);
        continue;
      }
    }
    numbers.clear();
  }
  return page;
}

// The decoded content stream of every page of a PDF file.
// A report's page tree as QPDF reads it: the depth of its pages (the root's kids at depth 1),
// its nodes, the most kids of a node, and its pages in order.
struct PageTreeShape {
  int depth = -1;
  std::size_t nodes = 0;
  std::size_t most_kids = 0;
  std::vector<QPDFObjGen> pages;
};

// Walks the tree from `node`, checking every /Count against the pages under it, every /Parent
// against the node above and that every page is at one depth.
inline std::uint64_t walk_page_tree(QPDFObjectHandle node, QPDFObjectHandle parent, int depth,
                                    PageTreeShape* shape) {
  if (node.getKey("/Type").getName() == "/Page") {
    if (shape->depth == -1) shape->depth = depth;
    EXPECT_EQ(shape->depth, depth) << "every page at one depth";
    EXPECT_EQ(node.getKey("/Parent").getObjGen(), parent.getObjGen());
    shape->pages.push_back(node.getObjGen());
    return 1;
  }
  EXPECT_EQ(node.getKey("/Type").getName(), "/Pages");
  if (parent.isNull()) {
    EXPECT_FALSE(node.hasKey("/Parent"));
  } else {
    EXPECT_EQ(node.getKey("/Parent").getObjGen(), parent.getObjGen());
  }
  ++shape->nodes;
  const std::vector<QPDFObjectHandle> kids = node.getKey("/Kids").getArrayAsVector();
  shape->most_kids = std::max(shape->most_kids, kids.size());
  std::uint64_t count = 0;
  for (const QPDFObjectHandle& kid : kids) count += walk_page_tree(kid, node, depth + 1, shape);
  EXPECT_EQ(node.getKey("/Count").getIntValue(), static_cast<long long>(count));
  return count;
}

inline PageTreeShape read_page_tree(QPDF& pdf) {
  PageTreeShape shape;
  walk_page_tree(pdf.getRoot().getKey("/Pages"), QPDFObjectHandle::newNull(), 0, &shape);
  return shape;
}

inline std::vector<std::string> read_page_contents(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::vector<std::string> contents;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    std::shared_ptr<Buffer> data =
        page.getObjectHandle().getKey("/Contents").getStreamData(qpdf_dl_generalized);
    contents.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return contents;
}
