/*
 * Builds the page tree in two stages. While pages are drawn, page_parent() reserves leaf objects
 * with empty texts, so that a page can name its parent early. write_page_tree() then lays all
 * nodes out in one array, leaves first and root last, and fills in their texts. The tree needs at
 * least one leaf by then, even without pages.
 */
#include "pdf/page_tree.h"

#include <algorithm>
#include <string>

namespace {

// One node's kids and the pages under it, and the node above it.
struct TreeNode {
  std::uint32_t number = 0;
  std::vector<std::uint32_t> kids;
  std::uint64_t pages = 0;
  std::uint32_t parent = 0;  // 0 for the root
};

std::string node_text(const TreeNode& node) {
  std::string kids = "[";
  for (const std::uint32_t kid : node.kids) {
    kids += ' ';
    append_reference(&kids, kid);
  }
  kids += " ]";
  PdfEntries entries = {
      {"/Type", "/Pages"}, {"/Kids", std::move(kids)}, {"/Count", std::to_string(node.pages)}};
  if (node.parent != 0) entries.emplace_back("/Parent", reference_text(node.parent));
  return dictionary_text(std::move(entries));
}

}  // namespace

std::uint32_t page_parent(PdfObjects* objects, PageTree* tree, std::size_t page_index) {
  const std::size_t leaf = page_index / PAGE_TREE_FAN_OUT;
  // Page 40 needs leaf 2, so any of leaves 0 to 2 still lacking are made first.
  while (tree->leaves.size() <= leaf) {
    const std::uint32_t made = add_object(objects, "");
    if (made == 0) return 0;
    tree->leaves.push_back(made);
  }
  return tree->leaves[leaf];
}

bool write_page_tree(PdfObjects* objects, PageTree* tree, const std::vector<std::uint32_t>& pages) {
  // The leaves, over the pages.
  std::vector<TreeNode> nodes;
  for (std::size_t leaf = 0; leaf < tree->leaves.size(); ++leaf) {
    TreeNode node{.number = tree->leaves[leaf], .kids = {}};
    const std::size_t first = leaf * PAGE_TREE_FAN_OUT;
    const std::size_t end = std::min(pages.size(), first + PAGE_TREE_FAN_OUT);
    // A leaf that starts at or past the last page gets no kids and a count of 0.
    if (first < end) node.kids.assign(pages.begin() + first, pages.begin() + end);
    node.pages = node.kids.size();
    nodes.push_back(std::move(node));
  }
  // Each level over the one below, until one node holds the rest.
  std::size_t upper_made = 0;
  // With 257 pages, 17 leaves get two nodes above them, then one root: 20 nodes in all.
  for (std::size_t start = 0; nodes.size() - start > 1;) {
    // Taken before the level above is appended to the same array, which would otherwise extend the
    // loop.
    const std::size_t below = nodes.size() - start;
    for (std::size_t first = start; first < start + below; first += PAGE_TREE_FAN_OUT) {
      // Nodes made by an earlier write are used again in the same order.
      if (upper_made == tree->upper.size()) {
        const std::uint32_t made = add_object(objects, "");
        if (made == 0) return false;
        tree->upper.push_back(made);
      }
      TreeNode node{.number = tree->upper[upper_made++], .kids = {}};
      const std::size_t end = std::min(start + below, first + PAGE_TREE_FAN_OUT);
      for (std::size_t kid = first; kid < end; ++kid) {
        nodes[kid].parent = node.number;
        node.kids.push_back(nodes[kid].number);
        node.pages += nodes[kid].pages;
      }
      nodes.push_back(std::move(node));
    }
    start += below;
  }
  tree->root = nodes.back().number;
  // Texts come last, since a node's parent is known only once the level above exists.
  for (const TreeNode& node : nodes) {
    if (!replace_object_text(objects, node.number, node_text(node))) return false;
  }
  return true;
}
