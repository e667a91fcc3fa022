// The page tree: the pages in nodes of at most PAGE_TREE_FAN_OUT kids, every page at one depth.
// A single /Kids array of forty thousand pages makes some readers take minutes to find a page
// (MuPDF walks it again for each), where a few levels of small nodes take them milliseconds.
//
// A page hangs from its leaf node the moment it is ended: leaf k holds pages k × FAN_OUT on, the
// last leaf the rest. The nodes above the leaves group them alike, FAN_OUT to a node, up to the
// one root, and are made when the file is written, once the number of pages is known. A report
// of at most FAN_OUT pages has one node, made with the document, which holds every page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/pdf_objects.h"

// Measured on the 42,339-page report of the export where every function has a source of its
// own, `mutool info` (which looks up every page) took 0.26 s at 4 and at 8 kids a node, 0.27 s
// at 16, 0.34 s at 32, 0.41 s at 64, 0.63 s at 128 and 0.94 s at 256, against 72 s with all
// pages under the root; Ghostscript rendered pages 40,000-40,199 in 1.25 s at every fan-out
// (4.7 s before), and the file grew by 0.1 % from 256 down to 16. Sixteen keeps the tree as
// shallow as the fast end allows (four levels for forty thousand pages).
inline constexpr std::size_t PAGE_TREE_FAN_OUT = 16;

struct PageTree {
  std::vector<std::uint32_t> leaves;  // leaves[0] is made with the document, the others as needed
  std::vector<std::uint32_t> upper;   // the nodes above the leaves, level by level, once made
  std::uint32_t root = 0;             // the node the catalog names, once the tree is written
};

// The leaf node page `page_index` (from 0) hangs from, made when the page is the first of it;
// 0 where it cannot be made (objects->failure says why).
std::uint32_t page_parent(PdfObjects* objects, PageTree* tree, std::size_t page_index);

// Gives every node of the tree over `pages` its text (/Kids, /Count, /Parent), making the nodes
// above the leaves the first time, and sets tree->root. Writing the file again gives the same
// texts. False where a node cannot be made or given its text (objects->failure says why).
bool write_page_tree(PdfObjects* objects, PageTree* tree, const std::vector<std::uint32_t>& pages);
