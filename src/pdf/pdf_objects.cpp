/*
 * Stores each PDF object's text as a slice of a large shared block and later turns the marked
 * references inside those texts into numbered ones. A new or replacement text is first packed into
 * the blocks, then an object record is pointed at it. A failed change leaves its reason in the
 * shared failure field, which the changing functions test first. Reading an object's text and
 * rewriting references do not consult that field.
 */
#include "pdf/pdf_objects.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace {

constexpr std::size_t TEXT_BLOCK_SIZE = std::size_t{1} << 20;

// Refuses a change once one has failed, and records the first failure.
bool failed(PdfObjects* objects) { return !objects->failure.empty(); }

bool fail(PdfObjects* objects, std::string reason) {
  if (!failed(objects)) objects->failure = std::move(reason);
  return false;
}

// Stores `text` in the blocks: at the end of the last one where it fits, else in a new block.
// False where an object's offsets cannot hold it.
bool store_text(PdfObjects* objects, std::string_view text, PdfObject* object) {
  // Offset and size are kept in 32 bits, so a longer text is refused before the casts below could
  // cut it short.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    return fail(objects, "a PDF object's text is too long");
  }
  std::vector<std::string>& blocks = objects->text_blocks;
  // Measured against capacity, so that the append below never reallocates a block and views from
  // object_text() keep pointing at live bytes. With a capacity of 1048576 and 1048570 bytes used,
  // a text of 10 bytes opens a new block and the last 6 bytes stay unused.
  if (blocks.empty() || blocks.back().size() + text.size() > blocks.back().capacity()) {
    // A text longer than the usual block size gets a block reserved to its own length.
    blocks.emplace_back().reserve(std::max(TEXT_BLOCK_SIZE, text.size()));
  }
  object->text_block = static_cast<std::uint32_t>(blocks.size() - 1);
  object->text_offset = static_cast<std::uint32_t>(blocks.back().size());
  object->text_size = static_cast<std::uint32_t>(text.size());
  blocks.back().append(text);
  return true;
}

// Object `number`, or null (the failure recorded) where there is none.
PdfObject* object_numbered(PdfObjects* objects, std::uint32_t number) {
  if (number == 0 || number > objects->objects.size()) {
    fail(objects, no_object_reason(number));
    return nullptr;
  }
  // Points into the vector, so it holds only until the next object is added.
  return &objects->objects[number - 1];
}

// The new object's number, 0 where the numbers are used up.
std::uint32_t add(PdfObjects* objects, const PdfObject& object) {
  // The highest number given out is 4294967294, so a count of the objects plus one still fits in
  // 32 bits.
  if (objects->objects.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
    fail(objects, "too many PDF objects");
    return 0;
  }
  objects->objects.push_back(object);
  return static_cast<std::uint32_t>(objects->objects.size());
}

}  // namespace

std::string no_object_reason(std::uint32_t number) {
  return "no PDF object " + std::to_string(number);
}

bool objects_made(const PdfObjects& objects, std::string* why) {
  if (objects.failure.empty()) return true;
  *why = objects.failure;
  return false;
}

std::uint32_t add_object(PdfObjects* objects, std::string_view text) {
  PdfObject object;
  if (failed(objects) || !store_text(objects, text, &object)) return 0;
  return add(objects, object);
}

std::uint32_t add_stream(PdfObjects* objects, std::string_view dictionary, StreamSource source,
                         std::uint32_t data_index) {
  PdfObject object;
  if (failed(objects) || !store_text(objects, dictionary, &object)) return 0;
  object.stream = source;
  object.data_index = data_index;
  // Held data takes the next free slot whatever index the caller passed; the other sources keep
  // the caller's index.
  if (source == StreamSource::held || source == StreamSource::held_plain) {
    object.data_index = static_cast<std::uint32_t>(objects->held_data.size());
    objects->held_data.emplace_back();
  }
  return add(objects, object);
}

bool replace_object_text(PdfObjects* objects, std::uint32_t number, std::string_view text) {
  if (failed(objects)) return false;
  PdfObject* object = object_numbered(objects, number);
  PdfObject stored;
  // The number is looked up before the text is stored, so a wrong number adds nothing to the
  // blocks.
  if (object == nullptr || !store_text(objects, text, &stored)) return false;
  // Only the slice is exchanged: a stream keeps its source and data index. The old text stays in
  // its block, no longer referred to.
  object->text_block = stored.text_block;
  object->text_offset = stored.text_offset;
  object->text_size = stored.text_size;
  return true;
}

std::string* held_stream_data(PdfObjects* objects, std::uint32_t number) {
  if (failed(objects)) return nullptr;
  const PdfObject* object = object_numbered(objects, number);
  if (object == nullptr) return nullptr;
  if (object->stream != StreamSource::held && object->stream != StreamSource::held_plain) {
    fail(objects, "PDF object " + std::to_string(number) + " holds no stream data");
    return nullptr;
  }
  // Adding another held stream may move this string, so fill it before doing so.
  return &objects->held_data[object->data_index];
}

std::string_view object_text(const PdfObjects& objects, std::uint32_t number) {
  // Number 0 wraps round to 4294967295, which at() rejects by throwing, as it does a number past
  // the last object.
  const PdfObject& object = objects.objects.at(number - 1);
  return std::string_view(objects.text_blocks[object.text_block])
      .substr(object.text_offset, object.text_size);
}

void append_reference(std::string* out, std::uint32_t number) {
  out->push_back(REFERENCE_MARK);
  // A 32-bit number has at most ten digits, so to_chars() cannot run out of room.
  char digits[16];
  out->append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out->push_back(REFERENCE_END);
}

std::string reference_text(std::uint32_t number) {
  std::string text;
  append_reference(&text, number);
  return text;
}

ReferenceSearch next_reference(std::string_view text, std::size_t* position,
                               std::uint32_t* number) {
  const std::size_t mark = text.find(REFERENCE_MARK, *position);
  if (mark == std::string_view::npos) {
    *position = text.size();
    return ReferenceSearch::none;
  }
  const std::size_t end = text.find(REFERENCE_END, mark);
  const char* first = text.data() + mark + 1;
  const char* last = text.data() + (end == std::string_view::npos ? text.size() : end);
  // The digits must reach right up to the end mark: in "1x" parsing stops at the x, short of it,
  // and the reference is broken. *position is then left where it was.
  if (end == std::string_view::npos || std::from_chars(first, last, *number).ptr != last ||
      *number == 0) {
    return ReferenceSearch::broken;
  }
  *position = end + 1;
  return ReferenceSearch::found;
}

bool append_with_numbers(std::string_view text, const std::vector<std::uint32_t>& numbers,
                         std::string* out, std::string* err) {
  std::size_t copied = 0;
  std::size_t position = 0;
  std::uint32_t number = 0;
  while (true) {
    // next_reference() reports only where a reference ends, so its start is looked up here to know
    // how much plain text precedes it.
    const std::size_t mark = text.find(REFERENCE_MARK, position);
    const ReferenceSearch search = next_reference(text, &position, &number);
    if (search == ReferenceSearch::none) break;
    if (search == ReferenceSearch::broken) {
      *err = BROKEN_REFERENCE_REASON;
      return false;
    }
    // Indexed by the old number, so entry 0 serves no object: with {0, 7, 3}, a reference to
    // object 2 becomes "3 0 R".
    if (number >= numbers.size()) {
      *err = no_object_reason(number);
      return false;
    }
    // On a later failure, what was already appended stays in *out.
    out->append(text.substr(copied, mark - copied));
    out->append(std::to_string(numbers[number]));
    out->append(" 0 R");
    copied = position;
  }
  out->append(text.substr(copied));
  return true;
}

std::string dictionary_text(PdfEntries entries) {
  // Sorts the function's own copy. No entries give "<< >>".
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = "<<";
  for (const auto& [key, value] : entries) {
    text += ' ';
    text += key;
    text += ' ';
    text += value;
  }
  text += " >>";
  return text;
}

std::string array_text(const std::vector<std::string>& items) {
  std::string text = "[";
  for (const std::string& item : items) {
    text += ' ';
    text += item;
  }
  text += " ]";
  return text;
}
