// A report's page as the PDF readers people use draw it: poppler (Evince, Okular), MuPDF and
// Ghostscript, each asked for a grey image of one page at a resolution.
#pragma once

#include <string>

#include "support/gray_image.h"

enum class PageReader { poppler, mupdf, ghostscript };

inline constexpr PageReader PAGE_READERS[] = {PageReader::poppler, PageReader::mupdf,
                                              PageReader::ghostscript};

// The reader's name, for messages.
const char* page_reader_name(PageReader reader);

// Draws page `page` (from 1) of the PDF as the reader does at `dpi` dots an inch; false with
// the reader's own account in *err when it fails or writes no image.
bool draw_page(PageReader reader, const std::string& pdf, int page, int dpi, GrayImage* image,
               std::string* err);
