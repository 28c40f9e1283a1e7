// The windows of a running viewer's dialog as xwininfo lists them, found by
// their places, and small readers of the viewer's standard error.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace xviewer {

// One window of the dialog's tree as xwininfo -tree lists it.
struct node {
    int depth, x, y, w, h, abs_x, abs_y;  // position in its parent and on the screen
    int parent;                           // index of the parent, -1 for the top
};

inline std::vector<node> window_tree(const std::string& window)
{
    std::vector<node> nodes;
    std::vector<int> open;  // the last node of each depth
    std::istringstream in(command_output("xwininfo -tree -id " + window));
    std::string line;
    while (std::getline(in, line)) {
        size_t id = line.find("0x");
        size_t geometry = line.rfind(')');  // after the name and the class
        if (id == std::string::npos || geometry == std::string::npos || line.find("children") != std::string::npos)
            continue;
        node n{};
        if (std::sscanf(line.c_str() + geometry + 1, " %dx%d+%d+%d +%d+%d", &n.w, &n.h, &n.x, &n.y, &n.abs_x,
                        &n.abs_y) != 6)
            continue;
        n.depth = int(id);
        while (!open.empty() && nodes[size_t(open.back())].depth >= n.depth) open.pop_back();
        n.parent = open.empty() ? -1 : open.back();
        open.push_back(int(nodes.size()));
        nodes.push_back(n);
    }
    return nodes;
}

// The node reached from the shell through children at the given positions
// (pixels in each parent), or -1.
inline int find_node(const std::vector<node>& nodes, std::vector<std::pair<int, int>> path)
{
    int at = -1;
    for (auto [x, y] : path) {
        int found = -1;
        for (size_t k = 0; k < nodes.size(); k++)
            if (nodes[k].parent == at && nodes[k].x == x && nodes[k].y == y) found = int(k);
        if (found < 0) return -1;
        at = found;
    }
    return at;
}

// The k-th child of a node, top to bottom.
inline int child_by_order(const std::vector<node>& nodes, int parent, int k)
{
    std::vector<int> children;
    for (size_t i = 0; i < nodes.size(); i++)
        if (nodes[i].parent == parent) children.push_back(int(i));
    std::sort(children.begin(), children.end(), [&](int a, int b) { return nodes[a].y < nodes[b].y; });
    return k < int(children.size()) ? children[size_t(k)] : -1;
}

// The k-th child of a node, left to right (a horizontal radio row).
inline int child_across(const std::vector<node>& nodes, int parent, int k)
{
    std::vector<int> children;
    for (size_t i = 0; i < nodes.size(); i++)
        if (nodes[i].parent == parent) children.push_back(int(i));
    std::sort(children.begin(), children.end(), [&](int a, int b) { return nodes[a].x < nodes[b].x; });
    return k < int(children.size()) ? children[size_t(k)] : -1;
}

inline void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// The number after the last occurrence of key in text; -1 when absent.
inline long long last_number(const std::string& text, const std::string& key)
{
    size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
}

}  // namespace xviewer
