// SPDX-License-Identifier: MIT
#include "platform/documents/pdf/pdf_page_tree.h"

#include <algorithm>
#include <stdexcept>

namespace escp {

PdfPageTree::PdfPageTree(int top, NodeReader reader) : top_(top), reader_(std::move(reader)) {}

PdfPageTree::Node& PdfPageTree::node(int id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) it = nodes_.emplace(id, reader_(id)).first;
    return it->second;
}

std::vector<int> PdfPageTree::pathToLastLeaf() {
    std::vector<int> path{top_};
    while (!node(path.back()).holdsPages && !node(path.back()).kids.empty()) {
        const int kid = node(path.back()).kids.back();
        // A damaged document's tree may lead back into itself.
        if (path.size() >= kDeepest || std::find(path.begin(), path.end(), kid) != path.end())
            throw std::runtime_error("its page tree loops");
        path.push_back(kid);
    }
    return path;
}

int PdfPageTree::lastPage() {
    const Node& leaf = node(pathToLastLeaf().back());
    return leaf.holdsPages && !leaf.kids.empty() ? leaf.kids.back() : 0;
}

void PdfPageTree::countUp(int leaf, long long change) {
    size_t steps = 0;
    for (int id = leaf; id != 0; id = node(id).parent) {
        if (++steps > kDeepest) throw std::runtime_error("its page tree loops");
        node(id).count += change;
        changed_.insert(id);
    }
}

// A full leaf gets a new sibling under the deepest node on the path that has room, with new
// nodes between so that it is as deep as the others; when no node has room the tree grows a
// new top above the old one.
int PdfPageTree::append(int page, const NewNumber& newNumber) {
    std::vector<int> path = pathToLastLeaf();
    if (node(path.back()).kids.empty()) node(path.back()).holdsPages = true;  // an empty top
    size_t room = path.size();
    while (room > 0 && node(path[room - 1]).kids.size() >= kMostKids) --room;
    if (room == 0) {
        const int top = newNumber();
        nodes_[top] = Node{0, {top_}, node(top_).count, false};
        node(top_).parent = top;
        changed_.insert(top_);
        top_ = top;
        path.insert(path.begin(), top);
        room = 1;
    }
    int leaf = path[room - 1];
    for (size_t depth = room; depth < path.size(); ++depth) {
        const int added = newNumber();
        nodes_[added] = Node{leaf, {}, 0, depth + 1 == path.size()};
        node(leaf).kids.push_back(added);
        leaf = added;
    }
    node(leaf).kids.push_back(page);
    countUp(leaf, 1);
    return leaf;
}

// Nodes left without kids go with the page, so that the path to the last page never ends in
// an empty leaf.
void PdfPageTree::removeLastPage() {
    std::vector<int> path = pathToLastLeaf();
    if (node(path.back()).kids.empty()) return;
    node(path.back()).kids.pop_back();
    countUp(path.back(), -1);
    for (size_t i = path.size() - 1; i > 0 && node(path[i]).kids.empty(); --i) {
        node(path[i - 1]).kids.pop_back();
        nodes_.erase(path[i]);
        changed_.erase(path[i]);
    }
    if (node(top_).kids.empty()) node(top_).holdsPages = true;
}

std::vector<std::pair<int, std::string>> PdfPageTree::takeChanged() {
    std::vector<std::pair<int, std::string>> out;
    for (int id : changed_) {
        const Node& n = node(id);
        std::string body = "<< /Type /Pages /Kids [";
        for (int kid : n.kids) body += " " + std::to_string(kid) + " 0 R";
        body += " ] /Count " + std::to_string(n.count);
        if (n.parent != 0) body += " /Parent " + std::to_string(n.parent) + " 0 R";
        out.emplace_back(id, body + " >>");
    }
    changed_.clear();
    return out;
}

}  // namespace escp
