// A read-only view over a tree parsed by iksemel (iks_tree): DOMNode names a
// position among the children of a parent, NodeList::iterator walks the
// element children of a node in both directions (text is skipped),
// AttributeMap::iterator walks a node's attributes as (name, value) pairs,
// and GetGrandChild finds the n-th descendant element of a given name.
//
// Nothing is copied out of the tree except the pair an attribute iterator
// fills when dereferenced. The tree stays owned by the caller (iks_delete)
// and must outlive every view of it. Positions are plain values; any thread
// may read a tree nobody changes.
#ifndef LUMORA_FOUNDATION_DOM_VIEW_H
#define LUMORA_FOUNDATION_DOM_VIEW_H

#include <cstddef>

#include "foundation/containers.h"
#include "foundation/lustring.h"

struct iks_struct;

// Parses a document from outside as iks_tree does: a tree the caller
// deletes (iks_delete), or null. iksemel's iks_tree keeps only the last of
// several top-level elements and leaks the others, so a document with more
// than one is refused here (null, *error IKS_BADXML).
iks_struct* ParseDOMTree(const char* xml, size_t length, int* error);

class NodeList;
class AttributeMap;

// A position: one node among the siblings under a parent, or the end after
// the last of them. The sibling before the position is kept too, so that a
// walk can step back from the end. The default position is null: it
// designates nothing, not even an end.
class DOMNode {
 public:
  DOMNode() {}
  // The position of node among its siblings (null for a null node).
  explicit DOMNode(iks_struct* node);

  bool IsNull() const { return !mNode && !mParent && !mBefore; }
  bool IsEnd() const { return !mNode && !IsNull(); }
  iks_struct* GetNode() const { return mNode; }
  iks_struct* GetParent() const { return mParent; }
  // The element's name; null for text, ends and null positions.
  const char* GetName() const;

  NodeList GetChildNodes() const;
  AttributeMap GetAttributes() const;

  // The index-th (from 0) descendant element, in document order, whose name
  // equals name byte for byte; a null position when there are fewer or this
  // position designates no node.
  DOMNode GetGrandChild(const Lustring& name, int index) const;

  bool operator==(const DOMNode& o) const { return mNode == o.mNode && mParent == o.mParent && mBefore == o.mBefore; }
  bool operator!=(const DOMNode& o) const { return !(*this == o); }

 private:
  friend class NodeList;

  iks_struct* mNode = nullptr;    // null at the end
  iks_struct* mParent = nullptr;  // null for the tree's top level
  iks_struct* mBefore = nullptr;  // the previous sibling; at the end the last one
};

// The children of one node, as a range of element positions.
class NodeList {
 public:
  class iterator {
   public:
    iterator() {}
    // The given position, moved forward to the first element at or after it.
    explicit iterator(const DOMNode* position);

    // To the next element sibling, or the end; a null position stays null.
    iterator& operator++();
    iterator operator++(int);
    // To the nearest earlier element sibling; without one, to the first
    // sibling whatever its kind. From the end this reaches the last element.
    iterator& operator--();
    iterator operator--(int);

    const DOMNode& operator*() const { return mPosition; }
    const DOMNode* operator->() const { return &mPosition; }
    bool operator==(const iterator& o) const { return mPosition == o.mPosition; }
    bool operator!=(const iterator& o) const { return !(mPosition == o.mPosition); }

   private:
    void SkipToElement();
    DOMNode mPosition;
  };

  explicit NodeList(iks_struct* parent) : mParent(parent) {}
  iterator begin() const;
  iterator end() const;

 private:
  iks_struct* mParent;
};

// The attributes of one node, as (name, value) pairs.
class AttributeMap {
 public:
  class iterator {
   public:
    iterator() {}
    // The attribute at `attribute` of `owner` (null attribute: the end).
    iterator(iks_struct* owner, iks_struct* attribute);

    // Fills the pair with the attribute's name and value.
    const Lupair<Lustring, Lustring>& operator*();
    const Lupair<Lustring, Lustring>* operator->() { return &**this; }

    iterator operator++();
    iterator operator++(int);
    // To the previous attribute; the first one stays. From the end: the last.
    iterator operator--();
    iterator operator--(int);

    bool operator==(const iterator& o) const { return mOwner == o.mOwner && mAttribute == o.mAttribute; }
    bool operator!=(const iterator& o) const { return !(*this == o); }

   private:
    iks_struct* mOwner = nullptr;
    iks_struct* mAttribute = nullptr;  // null at the end
    Lupair<Lustring, Lustring> mPair;
  };

  explicit AttributeMap(iks_struct* owner) : mOwner(owner) {}
  iterator begin() const;
  iterator end() const;

 private:
  iks_struct* mOwner;
};

#endif
