// Any document iksemel takes must be walked by the DOM view without faults:
// every element forward and back, every attribute, and the name search.
#include <iksemel.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/dom_view.h"

namespace {

void Walk(const DOMNode& node, int budget) {
  if (budget <= 0) return;
  for (AttributeMap::iterator a = node.GetAttributes().begin(); a != node.GetAttributes().end(); ++a) {
    (*a).second.length();
  }
  NodeList children = node.GetChildNodes();
  NodeList::iterator it = children.begin();
  int count = 0;
  for (; it != children.end(); ++it, ++count) Walk(*it, budget - 1);
  // Back from the end over every element again, then onto the first sibling.
  for (int k = 0; k <= count; ++k) --it;
  if (node.GetName()) node.GetGrandChild(node.GetName(), count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string xml(reinterpret_cast<const char*>(data), size);
  int error = 0;
  iks* tree = ParseDOMTree(xml.c_str(), xml.size(), &error);
  if (!tree) return 0;
  DOMNode root(tree);
  Walk(root, 64);
  root.GetGrandChild("a", 0);
  iks_delete(tree);
  return 0;
}
