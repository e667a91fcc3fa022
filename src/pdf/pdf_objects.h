// The report's PDF objects, held as the text they are written as rather than as a tree of
// objects: a report of forty thousand pages has over a hundred thousand of them, each a few
// hundred bytes as text and a few kilobytes as a tree.
//
// An object's text is a PDF value as the writer writes it: dictionaries with their keys in byte
// order, "<< /Key value /Key value >>" and "[ item item ]", one space between tokens. Where a
// value refers to another object, the text holds REFERENCE_MARK, the object's number in
// decimal and REFERENCE_END: the writer numbers the objects afresh in the order it writes them
// and puts the new numbers there. Strings and names, written in their escaped form, never hold
// those two control characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr char REFERENCE_MARK = '\x01';
inline constexpr char REFERENCE_END = '\x02';

// Where a stream's data comes from. `held` data is kept here as it is, and the writer
// compresses it (its dictionary names no filter); `held_plain` likewise, written as it stands,
// for data that readers look for uncompressed (XMP metadata); `spooled` data is a page's
// content, already compressed and set aside, found by its index among the extents given to the
// writer (its dictionary names the filter it was compressed with).
enum class StreamSource : std::uint8_t { none, held, held_plain, spooled };

struct PdfObject {
  std::uint32_t text_block = 0;
  std::uint32_t text_offset = 0;
  std::uint32_t text_size = 0;
  StreamSource stream = StreamSource::none;  // none: not a stream
  std::uint32_t data_index = 0;  // held: in PdfObjects::held_data; spooled: the extent's
};

struct PdfObjects {
  // Numbered from 1 in the order they were made: object n is objects[n - 1].
  std::vector<PdfObject> objects;
  // The texts, packed in blocks that are never moved, so that adding an object never copies
  // the others.
  std::vector<std::string> text_blocks;
  std::vector<std::string> held_data;
  // The reason the first change that could not be made failed (a text past what an object
  // holds, one object too many, a number no object has, stream data asked of an object that
  // holds none); "" while every change was made. Once it is set no change is made, so that the
  // steps building a document check once, at their end, and the writer writes nothing.
  std::string failure;
};

// The reasons of a reference to an object that does not exist, and of one that is not well
// formed.
std::string no_object_reason(std::uint32_t number);
inline constexpr const char* BROKEN_REFERENCE_REASON =
    "a PDF object's text holds a broken reference";

// True while every change to the objects was made; false with objects.failure in *why.
bool objects_made(const PdfObjects& objects, std::string* why);

// Adds an object whose text is `text` and returns its number; 0 where it cannot be added
// (objects->failure says why).
std::uint32_t add_object(PdfObjects* objects, std::string_view text);

// Adds a stream with the dictionary `dictionary` (its /Length left to the writer) and returns
// its number, or 0 as add_object(). `data_index` as in PdfObject; held data starts empty.
std::uint32_t add_stream(PdfObjects* objects, std::string_view dictionary, StreamSource source,
                         std::uint32_t data_index);

// Gives object `number` the text `text` in place of the one it had. False where it cannot
// (objects->failure says why).
bool replace_object_text(PdfObjects* objects, std::uint32_t number, std::string_view text);

// The data of held stream `number`, to be filled before the objects are written; null where
// `number` is no held stream (objects->failure says why).
std::string* held_stream_data(PdfObjects* objects, std::uint32_t number);

// The text of object `number`.
std::string_view object_text(const PdfObjects& objects, std::uint32_t number);

// Appends a reference to object `number`.
void append_reference(std::string* out, std::uint32_t number);
std::string reference_text(std::uint32_t number);

// What next_reference() found: a reference, the end of the text, or a reference that is not
// REFERENCE_MARK, a number from 1 and REFERENCE_END.
enum class ReferenceSearch : std::uint8_t { found, none, broken };

// Finds the next reference in `text` from *position on: `found` with its object number in
// *number and *position just after it; `none` with *position at the end when there is none.
ReferenceSearch next_reference(std::string_view text, std::size_t* position, std::uint32_t* number);

// Appends `text` in PDF syntax: each reference made "n 0 R", where n is numbers[the object's
// number]. False with the reason in *err at a broken reference or a number past `numbers`.
bool append_with_numbers(std::string_view text, const std::vector<std::uint32_t>& numbers,
                         std::string* out, std::string* err);

// A dictionary's text from its entries (key with its slash, value as text), in any order: the
// keys are written in byte order, as the writer writes every dictionary.
using PdfEntries = std::vector<std::pair<std::string_view, std::string>>;
std::string dictionary_text(PdfEntries entries);

// An array's text from its items' texts.
std::string array_text(const std::vector<std::string>& items);
