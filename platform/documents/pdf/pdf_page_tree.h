// SPDX-License-Identifier: MIT
// A PDF page tree that grows at its end: every node holds at most a fixed number of kids, all
// leaves are equally deep, and adding or removing the last page touches only the nodes on the
// path to it. An update writes those few nodes again, however many pages the document holds.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace escp {

class PdfPageTree {
public:
    struct Node {
        int parent = 0;  // 0 for the tree's top
        std::vector<int> kids;
        long long count = 0;     // pages under the node
        bool holdsPages = true;  // its kids are pages, not nodes
    };
    // A node as the document on disk has it; throws when it cannot be read as one.
    using NodeReader = std::function<Node(int id)>;
    // A number for a new object of the document.
    using NewNumber = std::function<int()>;

    static constexpr size_t kMostKids = 16;
    // Deeper than any tree of 16 kids a node holds for more pages than a document can have.
    static constexpr size_t kDeepest = 32;

    PdfPageTree(int top, NodeReader reader);

    int top() const { return top_; }
    long long pageCount() { return node(top_).count; }
    // 0 when there is none.
    int lastPage();
    // Adds page after the last one; returns the node that is its /Parent.
    int append(int page, const NewNumber& newNumber);
    void removeLastPage();
    // The nodes from the top down to the one that holds the last page.
    std::vector<int> pathToLastLeaf();

    // The nodes changed since the last call, as PDF objects: number and dictionary.
    std::vector<std::pair<int, std::string>> takeChanged();

private:
    Node& node(int id);

    int top_;
    NodeReader reader_;
    std::map<int, Node> nodes_;  // read or written so far
    void countUp(int leaf, long long change);

    std::set<int> changed_;
};

}  // namespace escp
