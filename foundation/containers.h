// Small container templates of the framework: Luvector (growable array of
// values), Lulist (circular doubly linked list), Lupair, Lulookup (key/value
// pairs searched linearly) and Lusort (qsort over a range).
#ifndef LUMORA_FOUNDATION_CONTAINERS_H
#define LUMORA_FOUNDATION_CONTAINERS_H

#include <cstdlib>

// Growable array owning its elements by value. Every one of the capacity
// slots holds a constructed element; elements are copied in by assignment.
// push_back doubles the capacity (1 when empty); insert grows by one slot;
// erase and clear give vacated slots the element type's reset value T().
// The fields are read directly: data[i], size, capacity.
template <class T>
class Luvector {
 public:
  T* data;
  unsigned capacity;
  unsigned size;

  Luvector() : data(nullptr), capacity(0), size(0) {}
  Luvector(const Luvector& other) : data(nullptr), capacity(0), size(0) { Copy(other); }
  Luvector& operator=(const Luvector& other) {
    Copy(other);
    return *this;
  }
  ~Luvector() { Free(data); }

  // A new array of n value-initialised slots; null for 0.
  static T* Allocate(unsigned n) { return n ? new T[n]() : nullptr; }
  // Destroys every slot of p and frees it.
  static void Free(T* p) { delete[] p; }

  // Replaces the array by one of exactly n slots holding the live elements.
  void Reserve(unsigned n) {
    T* fresh = Allocate(n);
    unsigned keep = size < n ? size : n;
    for (unsigned k = 0; k < keep; ++k) fresh[k] = data[k];
    Free(data);
    data = fresh;
    capacity = n;
    size = keep;
  }

  void push_back(const T& x) {
    if (size == capacity) {
      T copy(x);  // x may live in the array being replaced
      Reserve(size ? size * 2 : 1);
      data[size++] = copy;
      return;
    }
    data[size++] = x;
  }

  // Removes element i (i < size), keeping the order of the rest.
  void erase(unsigned i) {
    for (unsigned k = i; k + 1 < size; ++k) data[k] = data[k + 1];
    data[size - 1] = T();
    --size;
  }

  // Removes n elements from i (i + n <= size).
  void erase(unsigned i, unsigned n) {
    for (unsigned k = i; k + n < size; ++k) data[k] = data[k + n];
    for (unsigned k = size - n; k < size; ++k) data[k] = T();
    size -= n;
  }

  // Removes [first, last); returns first.
  T* erase(T* first, T* last) {
    unsigned n = static_cast<unsigned>(last - first);
    T* end = data + size;
    T* to = first;
    for (T* from = last; from < end; ++from, ++to) *to = *from;
    for (; to < end; ++to) *to = T();
    size -= n;
    return first;
  }

  // Inserts x before pos, growing by exactly one slot when full; returns the
  // inserted element.
  T* insert(T* pos, const T& x) {
    unsigned index = static_cast<unsigned>(pos - data);
    T copy(x);  // x may be an element of this vector
    if (size + 1 > capacity) Reserve(size + 1);
    ++size;
    for (unsigned k = size - 1; k > index; --k) data[k] = data[k - 1];
    data[index] = copy;
    return data + index;
  }

  // Assignment from another vector; never shrinks the capacity.
  void Copy(const Luvector& other) {
    if (this == &other) return;
    unsigned oldSize = size;
    if (capacity < other.size) {
      size = 0;
      Reserve(other.size);
    }
    for (unsigned k = 0; k < other.size; ++k) data[k] = other.data[k];
    for (unsigned k = other.size; k < oldSize; ++k) data[k] = T();
    size = other.size;
  }

  // Resets every live slot; capacity and array stay.
  void clear() { Copy(Luvector()); }

  T& operator[](unsigned i) { return data[i]; }
  const T& operator[](unsigned i) const { return data[i]; }
  T* begin() { return data; }
  T* end() { return data + size; }
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
};

// Node of a circular doubly linked list; the list object itself is the
// sentinel node, whose value is not an element. An empty list points to
// itself both ways.
template <class T>
class Lulist {
 public:
  T value;
  Lulist* next;
  Lulist* prev;

  Lulist() : value(), next(this), prev(this) {}
  explicit Lulist(const T& v) : value(v), next(this), prev(this) {}
  Lulist(const Lulist&) = delete;
  Lulist& operator=(const Lulist&) = delete;
  ~Lulist() { clear(); }

  Lulist* begin() { return next; }
  Lulist* end() { return this; }
  Lulist* rbegin() { return prev; }
  Lulist* rend() { return this; }
  bool empty() const { return next == this; }

  // Links a new node holding x before it; returns the new node.
  Lulist* insert(Lulist* it, const T& x) {
    Lulist* node = new Lulist(x);
    Link(node, it);
    return node;
  }

  void push_back(const T& x) {
    Lulist* node = new Lulist();
    Link(node, this);
    node->value = x;
  }

  // Unlinks and destroys it; returns the node that followed it.
  Lulist* erase(Lulist* it) {
    Lulist* following = it->next;
    it->prev->next = it->next;
    it->next->prev = it->prev;
    it->next = it->prev = it;
    delete it;
    return following;
  }

  void clear() {
    prev->next = this;
    prev = this;
    while (next != this) {
      Lulist* node = next;
      next = node->next;
      next->prev = this;
      node->next = node->prev = node;
      delete node;
    }
  }

 private:
  static void Link(Lulist* node, Lulist* before) {
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
  }
};

template <class A, class B>
class Lupair {
 public:
  A first;
  B second;

  Lupair() : first(), second() {}
  Lupair(const A& a, const B& b) : first(a), second(b) {}
  Lupair(const Lupair& p) : first(p.first), second(p.second) {}
  Lupair& operator=(const Lupair& p) {
    first = p.first;
    second = p.second;
    return *this;
  }
  ~Lupair() {}
};

// Key-to-value map held in a vector of pairs and searched linearly.
// operator[] inserts a missing key at the front, so the newest key comes
// first in iteration order.
template <class K, class V>
class Lulookup : public Luvector<Lupair<K, V>> {
 public:
  typedef Lupair<K, V> Pair;
  typedef Luvector<Pair> Base;

  Lulookup() {}

  // The first pair whose key equals key, else the end pointer.
  const Pair* c_find(const K& key) const {
    const Pair* p = this->data;
    const Pair* end = this->data + this->size;
    for (; p < end; ++p) {
      if (!(p->first != key)) return p;
    }
    return end;
  }
  Pair* c_find(const K& key) { return const_cast<Pair*>(static_cast<const Lulookup*>(this)->c_find(key)); }

  V& operator[](const K& key) {
    Pair* p = c_find(key);
    if (p != this->data + this->size) return p->second;
    return this->insert(this->data, Pair(key, V()))->second;
  }
};

// Comparison of two elements through the element type's operator<.
template <class T>
struct LuSortCompare {
  static int LusortCompare(const void* a, const void* b) {
    T x(*static_cast<const T*>(a));
    T y(*static_cast<const T*>(b));
    if (x < y) return -1;
    if (y < x) return 1;
    return 0;
  }
};

template <class T>
void LusortHelper(T* first, T* last) {
  size_t count = static_cast<size_t>(last - first);
  if (count == 0) return;
  // qsort moves elements bytewise: element types are plain records.
  qsort(static_cast<void*>(first), count, sizeof(T), &LuSortCompare<T>::LusortCompare);
}

// Sorts [first, last) in place; the order of equal elements is not defined.
template <class T>
void Lusort(T* first, T* last) {
  LusortHelper(first, last);
}

#endif
