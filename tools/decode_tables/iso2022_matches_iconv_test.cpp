// Proof that the ISO-2022 decoders read as glibc's iconv does in every state: the same text for
// what glibc accepts, and for what it refuses the same offset, byte, line and kind of failure.
// Every byte and pair from the initial state is checked for every encoding by
// decoders_match_iconv_test.cpp; these tests check the states the escape sequences and shifts
// lead to, and the escape sequences themselves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decode_tables/decoder_comparison.h"
#include "decode_tables/iconv_reference.h"
#include "decoding/strict_decode.h"

namespace {

const std::string ESC = "\x1B";
const std::string SO = "\x0E";
const std::string SI = "\x0F";
const std::string SS2 = ESC + "N";

struct StatefulEncoding {
  std::string name;
  // Bytes that bring glibc into each state in which a character set is read: every escape
  // sequence and shift it accepts, alone and one after another.
  std::vector<std::string> states;
  // Bytes glibc reads in a state of its own way: shifts, line ends, characters of the sets,
  // half a character, a lone ESC and every escape sequence.
  std::vector<std::string> pieces;
  // Texts of several states, lines and sets.
  std::vector<std::string> texts;
};

const std::vector<StatefulEncoding>& stateful_encodings() {
  static const std::vector<StatefulEncoding> encodings = {
      {"ISO-2022-JP",
       {ESC + "(B", ESC + "(J", ESC + "$@", ESC + "$B", ESC + "$B" + ESC + "(J"},
       {ESC + "(B", ESC + "(J", ESC + "$@", ESC + "$B", SO, "\n", "0!", "\\", ESC},
       {ESC + "$B4X?t" + ESC + "(B,\"a\"\r\n" + ESC + "(J\\~" + ESC + "$@0!\n0\"" + ESC + "(Bz\n",
        "a" + ESC + "$B%=!<%9\r\n" + ESC + "xy" + ESC + "(J|" + SO + "b" + ESC + "(B"}},
      {"ISO-2022-KR",
       {SO, ESC + "$)C", ESC + "$)C" + SO, SO + ESC + "$)C", SO + SI},
       {ESC + "$)C", SO, SI, "\n", "0!", "0", ESC, "\x7F"},
       {ESC + "$)C" + SO + "0!0\"" + SI + "abc\r\n" + SO + "0!" + SI + "\n",
        "x" + ESC + "y" + SO + "G!" + ESC + "$)C" + "0#" + SI + ESC + "$)C\n"}},
      {"ISO-2022-CN",
       {SO, ESC + "$)A" + SO, ESC + "$)G" + SO, ESC + "$)G", ESC + "$*H", ESC + "$)G" + SO + SI,
        ESC + "$)G" + SO + ESC + "$)A", ESC + "$)A" + SO + ESC + "$)G" + SO, SS2, SO + SS2},
       {ESC + "$)A", ESC + "$)G", ESC + "$*H", SO, SI, "\n", "0!", SS2 + "D!", "0", ESC},
       {ESC + "$)A" + SO + "0!0\"" + SI + ",a\r\n" + ESC + "$)G" + SO + "D!" + SI + ESC + "$*H" +
            SS2 + "D!" + "\n",
        SO + "0!\n0\"" + SI + ESC + "x" + SS2 + "!!" + SO + SS2 + "!\"" + "0#" + SI + "\n"}},
  };
  return encodings;
}

// Every sequence of one to `most` pieces.
void check_every_run(Differences* differences, const std::vector<std::string>& pieces,
                     const std::string& before, std::size_t most) {
  if (most == 0) return;
  for (const std::string& piece : pieces) {
    check_against_glibc(differences, before + piece);
    check_every_run(differences, pieces, before + piece, most - 1);
  }
}

}  // namespace

TEST(Iso2022, EveryStateReadsEveryByteAndPairAsGlibc) {
  for (const StatefulEncoding& encoding : stateful_encodings()) {
    Differences differences{encoding.name, 0, ""};
    for (const std::string& state : encoding.states) {
      for (int first = 0; first < 256; ++first) {
        const std::string one = state + static_cast<char>(first);
        check_against_glibc(&differences, one);
        for (int second = 0; second < 256; ++second)
          check_against_glibc(&differences, one + static_cast<char>(second));
      }
    }
    expect_no_differences(differences);
  }
}

// ESC and one to three bytes that may or may not make an escape sequence (every final byte
// after the intermediate bytes 0x20-0x2F and after ESC N), in the initial state and in a
// state that reads a double-byte set, followed by nothing, a character and half a character.
TEST(Iso2022, EscapeSequencesAndNearMissesReadAsInGlibc) {
  std::vector<std::string> escapes;
  for (int first = 0; first < 256; ++first) escapes.push_back(ESC + static_cast<char>(first));
  for (int first = 0x20; first <= 0x2F; ++first) {
    for (int second = 0x20; second <= 0x7F; ++second) {
      const std::string two = ESC + static_cast<char>(first) + static_cast<char>(second);
      escapes.push_back(two);
      if (first != '$') continue;
      for (int third = 0x20; third <= 0x7F; ++third)
        escapes.push_back(two + static_cast<char>(third));
    }
  }
  for (int second = 0x20; second <= 0x7F; ++second)
    escapes.push_back(SS2 + static_cast<char>(second));
  for (const StatefulEncoding& encoding : stateful_encodings()) {
    Differences differences{encoding.name, 0, ""};
    const std::string double_byte_state = encoding.name == "ISO-2022-JP" ? ESC + "$B" : SO;
    for (const std::string& before : {std::string(), double_byte_state}) {
      for (const std::string& escape : escapes) {
        for (const char* after : {"", "0!", "0", "\n"})
          check_against_glibc(&differences, before + escape + after);
      }
    }
    expect_no_differences(differences);
  }
}

// How shifts, designations and line ends act on one another: every run of up to four pieces.
TEST(Iso2022, EveryShortRunOfPiecesReadsAsInGlibc) {
  for (const StatefulEncoding& encoding : stateful_encodings()) {
    Differences differences{encoding.name, 0, ""};
    check_every_run(&differences, encoding.pieces, "", 4);
    expect_no_differences(differences);
  }
}

// Each text cut after every byte, and repeated past two decoding blocks at four alignments,
// whole and cut around the first block's end, so that characters and escape sequences straddle
// it.
TEST(Iso2022, MixedTextsCutAnywhereReadAsInGlibc) {
  constexpr std::size_t BLOCK = std::size_t{1} << 16;
  for (const StatefulEncoding& encoding : stateful_encodings()) {
    Differences differences{encoding.name, 0, ""};
    for (const std::string& text : encoding.texts) {
      for (std::size_t cut = 0; cut <= text.size(); ++cut)
        check_against_glibc(&differences, text.substr(0, cut));
      for (std::size_t shift = 0; shift < 4; ++shift) {
        std::string long_text(shift, 'a');
        while (long_text.size() < 2 * BLOCK + text.size()) long_text += text;
        check_against_glibc(&differences, long_text);
        for (std::size_t cut = BLOCK - 6; cut <= BLOCK + 6; ++cut) {
          check_against_glibc(&differences, std::string_view(long_text).substr(0, cut));
        }
      }
    }
    expect_no_differences(differences);
  }
}

// Random texts of pieces, characters of every set and stray bytes, in every state.
TEST(Iso2022, RandomTextsReadAsInGlibc) {
  std::mt19937 random(20261215);
  for (const StatefulEncoding& encoding : stateful_encodings()) {
    Differences differences{encoding.name, 0, ""};
    for (int text = 0; text < 100000; ++text) {
      std::string bytes;
      const int length = 1 + static_cast<int>(random() % 12);
      for (int k = 0; k < length; ++k) {
        const unsigned kind = random() % 10;
        if (kind < 4) {
          bytes += encoding.pieces[random() % encoding.pieces.size()];
        } else if (kind < 6) {
          bytes += encoding.states[random() % encoding.states.size()];
        } else if (kind < 9) {
          // Mostly a character of the double-byte sets, two graphic bytes.
          bytes += static_cast<char>(0x21 + random() % 94);
          bytes += static_cast<char>(0x21 + random() % 94);
        } else {
          bytes += static_cast<char>(random() % 256);
        }
      }
      check_against_glibc(&differences, bytes);
    }
    expect_no_differences(differences);
  }
}
