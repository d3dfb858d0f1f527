#include "foundation/dom_view.h"

#include <iksemel.h>

#include <cstring>

namespace {

bool IsElement(iks* node) { return node && iks_type(node) == IKS_TAG; }

// iksemel gives text nodes their text as name, so only elements are named.
bool HasName(iks* node, const Lustring& name) {
  if (!IsElement(node)) return false;
  const char* n = iks_name(node);
  size_t length = strlen(n);
  return length == name.length() && memcmp(n, name.c_str(), length) == 0;
}

// Only elements have children and attributes.
iks* FirstChild(iks* node) { return IsElement(node) ? iks_child(node) : nullptr; }
iks* FirstAttribute(iks* node) { return IsElement(node) ? iks_attrib(node) : nullptr; }

iks* LastSibling(iks* node) {
  while (node && iks_next(node)) node = iks_next(node);
  return node;
}

// Counts the top-level elements of a document, stopping at the second.
struct RootCount {
  int depth = 0;
  int roots = 0;
};

int CountRoots(void* user, char*, char**, int type) {
  RootCount* c = static_cast<RootCount*>(user);
  if (type != IKS_CLOSE && c->depth == 0 && ++c->roots > 1) return IKS_BADXML;
  if (type == IKS_OPEN) ++c->depth;
  if (type == IKS_CLOSE) --c->depth;
  return IKS_OK;
}

}  // namespace

iks* ParseDOMTree(const char* xml, size_t length, int* error) {
  RootCount count;
  iksparser* counter = iks_sax_new(&count, CountRoots, nullptr);
  if (!counter) {
    if (error) *error = IKS_NOMEM;
    return nullptr;
  }
  const int result = iks_parse(counter, xml, length, 1);
  iks_parser_delete(counter);
  if (result == IKS_BADXML && count.roots > 1) {
    if (error) *error = IKS_BADXML;
    return nullptr;
  }
  return iks_tree(xml, length, error);
}

// ---- DOMNode ---------------------------------------------------------------

DOMNode::DOMNode(iks* node)
    : mNode(node), mParent(node ? iks_parent(node) : nullptr), mBefore(node ? iks_prev(node) : nullptr) {}

const char* DOMNode::GetName() const { return IsElement(mNode) ? iks_name(mNode) : nullptr; }

NodeList DOMNode::GetChildNodes() const { return NodeList(mNode); }

AttributeMap DOMNode::GetAttributes() const { return AttributeMap(mNode); }

DOMNode DOMNode::GetGrandChild(const Lustring& name, int index) const {
  if (!IsElement(mNode) || index < 0) return DOMNode();
  // Depth first, a parent before its children, without recursion: documents
  // come from outside and may nest deeper than the stack allows.
  int remaining = index;
  iks* node = FirstChild(mNode);
  while (node) {
    if (HasName(node, name)) {
      if (remaining == 0) return DOMNode(node);
      --remaining;
    }
    if (FirstChild(node)) {
      node = FirstChild(node);
      continue;
    }
    while (node && !iks_next(node)) {
      node = iks_parent(node);
      if (node == mNode) return DOMNode();
    }
    if (node) node = iks_next(node);
  }
  return DOMNode();
}

// ---- NodeList --------------------------------------------------------------

NodeList::iterator::iterator(const DOMNode* position) {
  if (!position) return;
  mPosition = *position;
  SkipToElement();
}

void NodeList::iterator::SkipToElement() {
  DOMNode& p = mPosition;
  while (p.mNode && !IsElement(p.mNode)) {
    p.mBefore = p.mNode;
    p.mNode = iks_next(p.mNode);
  }
}

NodeList::iterator& NodeList::iterator::operator++() {
  DOMNode& p = mPosition;
  if (!p.mNode) return *this;  // null and end positions stay
  p.mBefore = p.mNode;
  p.mNode = iks_next(p.mNode);
  SkipToElement();
  return *this;
}

NodeList::iterator NodeList::iterator::operator++(int) {
  iterator old = *this;
  ++*this;
  return old;
}

NodeList::iterator& NodeList::iterator::operator--() {
  DOMNode& p = mPosition;
  if (p.IsNull()) return *this;
  // Candidates are the siblings before the position, nearest first; from the
  // end that starts with the last sibling.
  iks* candidate = p.mBefore;
  iks* first = p.mNode ? p.mNode : candidate;
  while (candidate && !IsElement(candidate)) {
    first = candidate;
    candidate = iks_prev(candidate);
  }
  iks* target = candidate ? candidate : first;
  if (!target) return *this;  // an empty list's end
  p = DOMNode(target);
  return *this;
}

NodeList::iterator NodeList::iterator::operator--(int) {
  iterator old = *this;
  --*this;
  return old;
}

NodeList::iterator NodeList::begin() const {
  if (!mParent) return iterator();
  DOMNode first(FirstChild(mParent));
  if (!first.mNode) first.mParent = mParent;  // no children: begin is the end
  return iterator(&first);
}

NodeList::iterator NodeList::end() const {
  if (!mParent) return iterator();
  DOMNode end;
  end.mParent = mParent;
  end.mBefore = LastSibling(FirstChild(mParent));
  return iterator(&end);
}

// ---- AttributeMap ----------------------------------------------------------

AttributeMap::iterator::iterator(iks* owner, iks* attribute) : mOwner(owner), mAttribute(attribute) {}

const Lupair<Lustring, Lustring>& AttributeMap::iterator::operator*() {
  if (mAttribute) {
    // The value is measured with strlen: iksemel's cdata size does not
    // describe attributes and answers an unrelated number for them.
    mPair.first = iks_name(mAttribute);
    mPair.second = iks_cdata(mAttribute);
  } else {
    mPair = Lupair<Lustring, Lustring>();
  }
  return mPair;
}

AttributeMap::iterator AttributeMap::iterator::operator++() {
  if (mAttribute) mAttribute = iks_next(mAttribute);
  return *this;
}

AttributeMap::iterator AttributeMap::iterator::operator++(int) {
  iterator old = *this;
  ++*this;
  return old;
}

AttributeMap::iterator AttributeMap::iterator::operator--() {
  if (!mOwner) return *this;
  if (!mAttribute)
    mAttribute = LastSibling(FirstAttribute(mOwner));
  else if (iks_prev(mAttribute))
    mAttribute = iks_prev(mAttribute);
  return *this;
}

AttributeMap::iterator AttributeMap::iterator::operator--(int) {
  iterator old = *this;
  --*this;
  return old;
}

AttributeMap::iterator AttributeMap::begin() const { return iterator(mOwner, FirstAttribute(mOwner)); }

AttributeMap::iterator AttributeMap::end() const { return iterator(mOwner, nullptr); }
