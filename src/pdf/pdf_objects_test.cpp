#include "pdf/pdf_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Objects 1 a plain object, 2 a held stream, 3 a spooled stream.
PdfObjects three_objects() {
  PdfObjects objects;
  add_object(&objects, "<< /Plain true >>");
  add_stream(&objects, "<< >>", StreamSource::held, 0);
  add_stream(&objects, "<< /Filter /FlateDecode >>", StreamSource::spooled, 0);
  return objects;
}

// A change that cannot be made is told by its result and the objects' failure, and every change
// after it is refused, the first failure kept: the steps building a document check once.
TEST(PdfObjects, ARefusedChangeIsToldAndRefusesEveryLaterOne) {
  struct Case {
    const char* what;
    bool (*change)(PdfObjects* objects);  // true where it was made
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"a new text for a number no object has",
       [](PdfObjects* o) { return replace_object_text(o, 4, "<< >>"); }, "no PDF object 4"},
      {"a new text for number 0", [](PdfObjects* o) { return replace_object_text(o, 0, "<< >>"); },
       "no PDF object 0"},
      {"the data of a number no object has",
       [](PdfObjects* o) { return held_stream_data(o, 9) != nullptr; }, "no PDF object 9"},
      {"the data of an object that is no stream",
       [](PdfObjects* o) { return held_stream_data(o, 1) != nullptr; },
       "PDF object 1 holds no stream data"},
      {"the data of a spooled stream",
       [](PdfObjects* o) { return held_stream_data(o, 3) != nullptr; },
       "PDF object 3 holds no stream data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfObjects objects = three_objects();
    std::string why;
    ASSERT_TRUE(objects_made(objects, &why));
    EXPECT_FALSE(c.change(&objects));
    EXPECT_EQ(objects.failure, c.failure);

    EXPECT_EQ(add_object(&objects, "<< >>"), 0u);
    EXPECT_EQ(add_stream(&objects, "<< >>", StreamSource::held, 0), 0u);
    EXPECT_FALSE(replace_object_text(&objects, 1, "<< /Changed true >>"));
    EXPECT_EQ(held_stream_data(&objects, 2), nullptr);
    EXPECT_FALSE(replace_object_text(&objects, 7, "<< >>"));
    EXPECT_EQ(objects.objects.size(), 3u);
    EXPECT_EQ(object_text(objects, 1), "<< /Plain true >>");
    EXPECT_FALSE(objects_made(objects, &why));
    EXPECT_EQ(why, c.failure);
  }
}

TEST(PdfObjects, ChangesMadeAreMadeAndNumbered) {
  PdfObjects objects = three_objects();
  EXPECT_EQ(add_object(&objects, "[ ]"), 4u);
  EXPECT_TRUE(replace_object_text(&objects, 1, "<< /Changed true >>"));
  EXPECT_EQ(object_text(objects, 1), "<< /Changed true >>");
  std::string* data = held_stream_data(&objects, 2);
  ASSERT_NE(data, nullptr);
  data->assign("abc");
  EXPECT_EQ(objects.held_data[objects.objects[1].data_index], "abc");
  std::string why;
  EXPECT_TRUE(objects_made(objects, &why));
  EXPECT_EQ(objects.failure, "");
}

// References written as "\001" (REFERENCE_MARK), the number and "\002" (REFERENCE_END), which
// as octal escapes end before the digits that follow. Every reference in a text is found in order;
// one that is not a mark, a number from 1 and an end is told as broken and numbered no further.
TEST(PdfObjects, ReferencesAreFoundAndBrokenOnesTold) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::uint32_t> found;  // before the end or the broken one
    bool broken;
  };
  const std::vector<Case> cases = {
      {"none", "<< /A 1 >>", {}, false},
      {"two", "[ \0012\002 \00113\002 ]", {2, 13}, false},
      {"the largest number", "\0014294967295\002", {4294967295u}, false},
      {"a mark without an end", "[ \0012\002 \0013 ]", {2}, true},
      {"a mark and end without a number", "[ \001\002 ]", {}, true},
      {"number 0", "[ \0010\002 ]", {}, true},
      {"a number with a letter", "[ \0011x\002 ]", {}, true},
      {"a number past 32 bits", "[ \0014294967296\002 ]", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> found;
    std::size_t position = 0;
    std::uint32_t number = 0;
    ReferenceSearch search = ReferenceSearch::found;
    while ((search = next_reference(c.text, &position, &number)) == ReferenceSearch::found) {
      found.push_back(number);
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(search, c.broken ? ReferenceSearch::broken : ReferenceSearch::none);
    if (!c.broken) {
      EXPECT_EQ(position, c.text.size());
      continue;
    }
    // Writing the text in PDF syntax meets the same reference.
    std::string syntax;
    std::string err;
    EXPECT_FALSE(append_with_numbers(c.text, std::vector<std::uint32_t>(20, 5), &syntax, &err));
    EXPECT_EQ(err, BROKEN_REFERENCE_REASON);
  }
}

TEST(PdfObjects, ReferencesAreWrittenByTheirNewNumbers) {
  const std::string text = "<< /A \0012\002 /B [ \0011\002 ] >>";
  std::string syntax = "1 0 obj ";
  std::string err;
  EXPECT_TRUE(append_with_numbers(text, {0, 7, 3}, &syntax, &err)) << err;
  EXPECT_EQ(syntax, "1 0 obj << /A 3 0 R /B [ 7 0 R ] >>");
  // A number the renumbering does not reach.
  syntax.clear();
  EXPECT_FALSE(append_with_numbers(text, {0, 7}, &syntax, &err));
  EXPECT_EQ(err, "no PDF object 2");
}

}  // namespace
