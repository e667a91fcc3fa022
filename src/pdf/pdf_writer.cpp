#include "pdf/pdf_writer.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

#include "base/failure_reason.h"
#include "os/digest.h"
#include "pdf/deflate_data.h"
#include "pdf/pdf_strings.h"

namespace {

// The header's version comes between these two; the second line's bytes above 127 mark the
// file as binary.
constexpr std::string_view HEADER_START = "%PDF-";
constexpr std::string_view HEADER_END = "\n%\xbf\xf7\xa2\xfe\n";
constexpr std::size_t MAX_OBJECTS_PER_STREAM = 100;
constexpr std::size_t PIECE_SIZE = std::size_t{1} << 20;   // handed to the file at once
constexpr std::size_t READ_WINDOW = std::size_t{1} << 20;  // of the spool, read at once
constexpr std::uint32_t NOT_NUMBERED = 0;
constexpr std::uint32_t IN_NO_STREAM = UINT32_MAX;

// The file's bytes: counted, digested until the /ID is due, and gathered into large pieces.
struct Output {
  std::FILE* file = nullptr;
  std::string* memory = nullptr;
  std::string gathered;
  std::uint64_t count = 0;
  Digest digest;  // of every byte until the /ID, MD5
  bool digesting = true;

  void write(std::string_view bytes) {
    if (digesting) digest_add(&digest, bytes);
    count += bytes.size();
    if (file == nullptr) {
      memory->append(bytes);
      return;
    }
    gathered.append(bytes);
    if (gathered.size() >= PIECE_SIZE) flush();
  }
  void flush() {
    if (file != nullptr) std::fwrite(gathered.data(), 1, gathered.size(), file);
    gathered.clear();
  }
};

struct XrefEntry {
  std::uint8_t type = 0;    // 0 free, 1 at an offset, 2 in an object stream
  std::uint64_t field = 0;  // the offset, or the object stream's number
  std::uint32_t index = 0;  // within the object stream
};

// What the writing holds beside the objects: a few numbers per object. Every member but the
// two references has its default here, so that a writing is made naming those alone.
struct Writing {
  const PdfObjects& objects;
  const SpooledStreams& spooled;
  std::string_view stream_end{};  // what follows each stream's data
  Output out{};
  std::vector<std::uint32_t> stream_of{};  // by object number: its object stream, if any
  std::vector<std::vector<std::uint32_t>> stream_members{};  // by object stream, in number order
  std::vector<std::uint32_t> new_number{};                   // by object number, as written
  std::vector<std::uint32_t> stream_number{};                // by object stream, as written
  struct Queued {
    bool object_stream;
    std::uint32_t index;  // the object stream, or the object's number
  };
  std::vector<Queued> queue{};
  std::uint32_t next_number = 1;
  std::vector<XrefEntry> xref{};  // by new number
  std::string window{};           // of the spool, from window_offset on
  std::uint64_t window_offset = 0;
  Deflater deflater{};
};

bool no_object(std::uint32_t number, std::string* err) {
  *err = no_object_reason(number);
  return false;
}

bool broken_reference(std::string* err) {
  *err = BROKEN_REFERENCE_REASON;
  return false;
}

unsigned bytes_needed(std::uint64_t value) {
  unsigned bytes = 0;
  for (; value != 0; value >>= 8) ++bytes;
  return bytes;
}

void put_xref(Writing* w, std::uint32_t number, XrefEntry entry) {
  if (w->xref.size() <= number) w->xref.resize(number + 1);
  w->xref[number] = entry;
}

bool is_stream(const PdfObjects& objects, std::uint32_t number) {
  return objects.objects.at(number - 1).stream != StreamSource::none;
}

// The objects that go into object streams, in the order a depth-first walk from the trailer
// (its /Info, then its /Root) first meets them. Streams are walked through but stay out.
bool compressible_objects(const PdfObjects& objects, const PdfTrailer& trailer,
                          std::vector<std::uint32_t>* found, std::string* err) {
  std::vector<bool> visited(objects.objects.size() + 1);
  struct Frame {
    std::uint32_t number;
    std::size_t position;  // in its text, of the next reference to follow
  };
  std::vector<Frame> path;
  const auto visit = [&](std::uint32_t number) {
    if (number == 0 || number > objects.objects.size()) return no_object(number, err);
    if (visited[number]) return true;
    visited[number] = true;
    if (!is_stream(objects, number)) found->push_back(number);
    path.push_back(Frame{.number = number, .position = 0});
    return true;
  };
  for (const std::uint32_t top : {trailer.info, trailer.root}) {
    if (!visit(top)) return false;
    while (!path.empty()) {
      std::uint32_t next = 0;
      Frame& frame = path.back();
      const ReferenceSearch search =
          next_reference(object_text(objects, frame.number), &frame.position, &next);
      if (search == ReferenceSearch::broken) return broken_reference(err);
      if (search == ReferenceSearch::none) {
        path.pop_back();
      } else if (!visit(next)) {
        return false;
      }
    }
  }
  return true;
}

// Cuts the candidates into as few runs of at most 100 as hold them, all of one length but the
// last.
bool assign_object_streams(Writing* w, const std::vector<std::uint32_t>& candidates,
                           std::string* err) {
  w->stream_of.assign(w->objects.objects.size() + 1, IN_NO_STREAM);
  const std::size_t streams =
      (candidates.size() + MAX_OBJECTS_PER_STREAM - 1) / MAX_OBJECTS_PER_STREAM;
  if (streams == 0) {
    *err = "a PDF without objects to write";
    return false;
  }
  const std::size_t per_stream = (candidates.size() + streams - 1) / streams;
  w->stream_members.assign(streams, {});
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    w->stream_of[candidates[i]] = static_cast<std::uint32_t>(i / per_stream);
    w->stream_members[i / per_stream].push_back(candidates[i]);
  }
  for (std::vector<std::uint32_t>& members : w->stream_members) {
    std::sort(members.begin(), members.end());
  }
  w->stream_number.assign(streams, NOT_NUMBERED);
  return true;
}

// Gives the object its number as written, and queues it, or its object stream with every
// object in it, to be written: nothing when that is done already.
bool enqueue(Writing* w, std::uint32_t number, std::string* err) {
  if (number == 0 || number > w->objects.objects.size()) return no_object(number, err);
  if (w->new_number[number] != NOT_NUMBERED) return true;
  const std::uint32_t stream = w->stream_of[number];
  if (stream == IN_NO_STREAM) {
    w->queue.push_back({.object_stream = false, .index = number});
    w->new_number[number] = w->next_number++;
    return true;
  }
  w->queue.push_back({.object_stream = true, .index = stream});
  w->stream_number[stream] = w->next_number++;
  for (const std::uint32_t member : w->stream_members[stream]) {
    w->new_number[member] = w->next_number++;
  }
  return true;
}

// Appends an object's text with each reference made "n 0 R" by its number as written, having
// queued the objects referred to in the order they stand.
bool append_renumbered(Writing* w, std::string_view text, std::string* out, std::string* err) {
  std::size_t position = 0;
  std::uint32_t number = 0;
  while (true) {
    const ReferenceSearch search = next_reference(text, &position, &number);
    if (search == ReferenceSearch::none) break;
    if (search == ReferenceSearch::broken) return broken_reference(err);
    if (!enqueue(w, number, err)) return false;
  }
  return append_with_numbers(text, w->new_number, out, err);
}

void open_object(Writing* w, std::uint32_t number) {
  put_xref(w, number, XrefEntry{.type = 1, .field = w->out.count, .index = 0});
  w->out.write(std::to_string(number));
  w->out.write(" 0 obj\n");
}

bool write_object_stream(Writing* w, std::uint32_t stream, std::string* err) {
  const std::vector<std::uint32_t>& members = w->stream_members[stream];
  std::string body;
  std::vector<std::size_t> offsets;
  for (const std::uint32_t member : members) {
    offsets.push_back(body.size());
    if (!append_renumbered(w, object_text(w->objects, member), &body, err)) return false;
    body += '\n';
  }
  const std::uint32_t first_number = w->new_number[members.front()];
  std::string data;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i != 0) data += ' ';
    data += std::to_string(first_number + i);
    data += ' ';
    data += std::to_string(offsets[i]);
  }
  data += '\n';
  const std::size_t first = data.size();
  data += body;
  std::string packed;
  if (!deflate_data(&w->deflater, data, &packed, err)) return false;

  const std::uint32_t number = w->stream_number[stream];
  open_object(w, number);
  w->out.write("<< /Type /ObjStm /Length " + std::to_string(packed.size()) +
               " /Filter /FlateDecode /N " + std::to_string(members.size()) + " /First " +
               std::to_string(first) + " >>\nstream\n");
  w->out.write(packed);
  w->out.write(w->stream_end);
  for (std::size_t i = 0; i < members.size(); ++i) {
    put_xref(w, first_number + static_cast<std::uint32_t>(i),
             XrefEntry{.type = 2, .field = number, .index = static_cast<std::uint32_t>(i)});
  }
  return true;
}

// A spooled stream's data, read through a window of many pages, as pages are written in
// about the order they were spooled.
bool spooled_data(Writing* w, std::uint32_t index, std::string_view* data, std::string* err) {
  const std::vector<SpoolExtent>& extents = *w->spooled.extents;
  if (index >= extents.size()) {
    *err = "no spooled data for a PDF stream";
    return false;
  }
  const SpoolExtent& extent = extents[index];
  if (extent.offset < w->window_offset ||
      extent.offset + extent.size > w->window_offset + w->window.size()) {
    const std::uint64_t size = w->spooled.file->size;
    const std::uint64_t after = size > extent.offset ? size - extent.offset : 0;
    w->window.resize(
        std::max<std::uint64_t>(extent.size, std::min<std::uint64_t>(READ_WINDOW, after)));
    w->window_offset = extent.offset;
    std::string why;
    if (!read_spool_file(*w->spooled.file, w->window_offset, w->window.size(), w->window.data(),
                         &why)) {
      w->window.clear();
      *err = "cannot read back a page's content: " + why;
      return false;
    }
  }
  *data = std::string_view(w->window).substr(extent.offset - w->window_offset, extent.size);
  return true;
}

// Spooled data larger than the window (an attached file's): copied a window at a time, and
// never held whole.
bool is_large_spooled(const Writing& w, const PdfObject& object) {
  return object.stream == StreamSource::spooled && object.data_index < w.spooled.extents->size() &&
         (*w.spooled.extents)[object.data_index].size > READ_WINDOW;
}

bool copy_large_spooled(Writing* w, const SpoolExtent& extent, std::string* err) {
  std::string piece;
  for (std::uint64_t done = 0; done < extent.size;) {
    piece.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(READ_WINDOW, extent.size - done)));
    std::string why;
    if (!read_spool_file(*w->spooled.file, extent.offset + done, piece.size(), piece.data(),
                         &why)) {
      *err = "cannot read back an attached file: " + why;
      return false;
    }
    w->out.write(piece);
    done += piece.size();
  }
  return true;
}

// A stream outside the object streams: held data compressed here, plain held data and spooled
// data as they are.
bool write_stream(Writing* w, std::uint32_t number, std::string* err) {
  const PdfObject& object = w->objects.objects[number - 1];
  std::string packed;
  std::string_view data;
  const bool large = is_large_spooled(*w, object);
  if (object.stream == StreamSource::held) {
    if (!deflate_data(&w->deflater, w->objects.held_data[object.data_index], &packed, err)) {
      return false;
    }
    data = packed;
  } else if (object.stream == StreamSource::held_plain) {
    data = w->objects.held_data[object.data_index];
  } else if (!large && !spooled_data(w, object.data_index, &data, err)) {
    return false;
  }
  const std::size_t data_size = large ? (*w->spooled.extents)[object.data_index].size : data.size();
  std::string dictionary;
  if (!append_renumbered(w, object_text(w->objects, number), &dictionary, err)) return false;
  constexpr std::string_view DICTIONARY_END = " >>";
  if (!dictionary.ends_with(DICTIONARY_END)) {
    *err = "a PDF stream's dictionary is not a dictionary";
    return false;
  }
  dictionary.resize(dictionary.size() - DICTIONARY_END.size());
  dictionary += " /Length " + std::to_string(data_size);
  if (object.stream == StreamSource::held) dictionary += " /Filter /FlateDecode";
  dictionary += " >>\nstream\n";
  open_object(w, w->new_number[number]);
  w->out.write(dictionary);
  if (large) {
    if (!copy_large_spooled(w, (*w->spooled.extents)[object.data_index], err)) return false;
  } else {
    w->out.write(data);
  }
  w->out.write(w->stream_end);
  return true;
}

// The cross-reference stream, whose dictionary is the trailer, and the file's end.
bool write_xref_stream(Writing* w, const PdfTrailer& trailer, std::string* err) {
  const std::uint32_t number = w->next_number++;
  const std::uint64_t offset = w->out.count;
  put_xref(w, number, XrefEntry{.type = 1, .field = offset, .index = 0});
  std::size_t most_members = 0;
  for (const std::vector<std::uint32_t>& members : w->stream_members) {
    most_members = std::max(most_members, members.size());
  }
  const unsigned field_size = std::max(bytes_needed(offset), bytes_needed(number));
  const unsigned index_size = bytes_needed(most_members - 1);
  const std::size_t row_size = 1 + field_size + index_size;
  // Each row as the difference from the row above (the PNG "up" predictor), after its
  // predictor byte.
  std::string rows;
  rows.reserve((std::size_t{number} + 1) * (row_size + 1));
  std::vector<unsigned char> row(row_size), above(row_size);
  for (std::uint32_t n = 0; n <= number; ++n) {
    const XrefEntry& entry = w->xref[n];
    row[0] = entry.type;
    for (unsigned i = 0; i < field_size; ++i) {
      row[field_size - i] = static_cast<unsigned char>(entry.field >> (8 * i));
    }
    for (unsigned i = 0; i < index_size; ++i) {
      row[field_size + index_size - i] = static_cast<unsigned char>(entry.index >> (8 * i));
    }
    rows += '\x02';
    for (std::size_t i = 0; i < row_size; ++i) {
      rows += static_cast<char>(static_cast<unsigned char>(row[i] - above[i]));
    }
    above.swap(row);
  }
  std::string packed;
  if (!deflate_data(&w->deflater, rows, &packed, err)) return false;

  open_object(w, number);
  w->out.write("<< /Type /XRef /Length " + std::to_string(packed.size()) +
               " /Filter /FlateDecode /DecodeParms << /Columns " + std::to_string(row_size) +
               " /Predictor 12 >> /W [ 1 " + std::to_string(field_size) + " " +
               std::to_string(index_size) + " ] /Info " +
               std::to_string(w->new_number[trailer.info]) + " 0 R /Root " +
               std::to_string(w->new_number[trailer.root]) + " 0 R /Size " +
               std::to_string(number + 1) + " /ID [");
  // The /ID: a digest of the file so far with the information dictionary's strings.
  std::string file_digest;
  std::string seed_value;
  if (!digest_finish(&w->out.digest, &file_digest, err)) return false;
  std::string seed = hex_text(file_digest);
  w->out.digesting = false;  // the rest is not digested
  seed += " QPDF ";
  for (const std::string& value : trailer.info_strings) {
    seed += ' ';
    seed += value;
  }
  // QPDF digests the seed as a C string: up to its first NUL, if a string holds one.
  Digest seed_digest;
  digest_start(&seed_digest, DigestAlgorithm::md5);
  digest_add(&seed_digest, std::string_view(seed).substr(0, seed.find('\0')));
  if (!digest_finish(&seed_digest, &seed_value, err)) return false;
  const std::string id_text = pdf_hex_string(seed_value);
  w->out.write(id_text + id_text + "] >>\nstream\n");
  w->out.write(packed);
  w->out.write("\nendstream\nendobj\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n");
  return true;
}

// write_pdf_objects() but for the exceptions of the strings and vectors it grows, and of the
// objects' texts, which write_pdf_objects() turns into its message.
bool write_objects(const PdfObjects& objects, const PdfTrailer& trailer,
                   const SpooledStreams& spooled, std::FILE* file, std::string* memory,
                   std::string* err) {
  Writing w{.objects = objects, .spooled = spooled, .stream_end = "endstream\nendobj\n"};
  if (trailer.end_of_line_before_endstream) w.stream_end = "\nendstream\nendobj\n";
  w.out.file = file;
  w.out.memory = memory;
  if (file == nullptr) {
    memory->clear();
  } else {
    w.out.gathered.reserve(PIECE_SIZE);
  }
  digest_start(&w.out.digest, DigestAlgorithm::md5);
  std::vector<std::uint32_t> candidates;
  if (!compressible_objects(objects, trailer, &candidates, err) ||
      !assign_object_streams(&w, candidates, err)) {
    return false;
  }
  w.new_number.assign(objects.objects.size() + 1, NOT_NUMBERED);
  // Every number written: the objects, their object streams, the cross-reference stream and
  // the free entry 0.
  w.xref.reserve(objects.objects.size() + w.stream_members.size() + 2);

  w.out.write(HEADER_START);
  w.out.write(trailer.version);
  w.out.write(HEADER_END);
  if (!enqueue(&w, trailer.root, err) || !enqueue(&w, trailer.info, err)) return false;
  for (std::size_t i = 0; i < w.queue.size(); ++i) {
    const Writing::Queued queued = w.queue[i];
    const bool written = queued.object_stream ? write_object_stream(&w, queued.index, err)
                                              : write_stream(&w, queued.index, err);
    if (!written) return false;
  }
  if (!write_xref_stream(&w, trailer, err)) return false;
  w.out.flush();
  return true;
}

}  // namespace

bool write_pdf_objects(const PdfObjects& objects, const PdfTrailer& trailer,
                       const SpooledStreams& spooled, std::FILE* file, std::string* memory,
                       std::string* err) {
  try {
    // A change the objects refused leaves them incomplete: nothing is written of them.
    if (!objects_made(objects, err)) return false;
    return write_objects(objects, trailer, spooled, file, memory, err);
  } catch (const std::exception& e) {
    *err = failure_reason(e);
    return false;
  }
}
