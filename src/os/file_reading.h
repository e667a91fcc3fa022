// Reading a whole file as bytes, with what identifies its contents.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

// What identifies the contents of a file read once, so that reading it again can tell whether
// it still holds the same bytes.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
};

bool operator==(const FileStamp& a, const FileStamp& b);

// The whole file at `path` in *bytes and its stamp in *stamp; false with the system's reason in
// *why.
bool read_whole_file(const std::string& path, std::string* bytes, FileStamp* stamp,
                     std::string* why);

// Reads the whole regular file at `path` into fresh private pages of the file's size and a
// byte more (*pages, *mapped_size, filled *size bytes); false on any failure, or when the file
// is not regular or grows while it is read. The pages are given back with unmap_pages().
bool read_file_into_pages(const std::string& path, char** pages, std::size_t* mapped_size,
                          std::size_t* size, FileStamp* stamp);

// Fresh private pages holding a copy of `bytes` and a byte more; false when none can be had.
bool copy_into_pages(std::string_view bytes, char** pages, std::size_t* mapped_size);

// Gives the whole pages in [from, to) back to the system; they read as zeros afterwards.
void release_pages(char* pages, std::size_t from, std::size_t to);

// Unmaps pages that read_file_into_pages() or copy_into_pages() gave.
void unmap_pages(char* pages, std::size_t mapped_size);

// The system's page size in bytes.
std::size_t page_size();
