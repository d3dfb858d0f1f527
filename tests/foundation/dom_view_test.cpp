#include "foundation/dom_view.h"

#include <gtest/gtest.h>
#include <iksemel.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A parsed document, deleted with the fixture.
class Tree {
 public:
  explicit Tree(const std::string& xml) {
    int error = 0;
    mRoot = ParseDOMTree(xml.c_str(), xml.size(), &error);
  }
  ~Tree() {
    if (mRoot) iks_delete(mRoot);
  }
  iks* Root() const { return mRoot; }

 private:
  iks* mRoot = nullptr;
};

std::string Name(const DOMNode& n) {
  const char* name = n.GetName();
  return name ? name : "";
}

// The element names met walking forward from begin to end.
std::vector<std::string> Forward(const NodeList& list) {
  std::vector<std::string> names;
  for (NodeList::iterator it = list.begin(); it != list.end(); ++it) names.push_back(Name(*it));
  return names;
}

TEST(DOMView, WalksElementChildrenForwardSkippingText) {
  Tree tree("<doc>text<a x='1'>in<b/></a>more<b/><c/>tail</doc>");
  ASSERT_TRUE(tree.Root());
  DOMNode doc(tree.Root());
  EXPECT_EQ(Name(doc), "doc");
  NodeList children = doc.GetChildNodes();
  EXPECT_EQ(Forward(children), (std::vector<std::string>{"a", "b", "c"}));

  NodeList::iterator it = children.begin();
  EXPECT_EQ(Name(*it), "a");
  NodeList::iterator old = it++;
  EXPECT_EQ(Name(*old), "a");
  EXPECT_EQ(it->GetName(), std::string("b"));
  ++it;
  ++it;
  EXPECT_TRUE(it == children.end());
  EXPECT_TRUE(it->IsEnd());
  ++it;  // the end stays
  EXPECT_TRUE(it == children.end());

  // From the first sibling, a text node, the iterator moves on to a.
  DOMNode text(iks_child(tree.Root()));
  EXPECT_EQ(text.GetName(), nullptr);
  EXPECT_EQ(Name(*NodeList::iterator(&text)), "a");
}

TEST(DOMView, WalksBackward) {
  Tree tree("<doc>text<a/>more<b/><c/>tail</doc>");
  NodeList children = DOMNode(tree.Root()).GetChildNodes();
  NodeList::iterator it = children.end();
  --it;  // the end reaches the last element
  EXPECT_EQ(Name(*it), "c");
  NodeList::iterator old = it--;
  EXPECT_EQ(Name(*old), "c");
  EXPECT_EQ(Name(*it), "b");
  --it;
  EXPECT_EQ(Name(*it), "a");
  // No element before a: the first sibling, the text node, whatever its kind.
  --it;
  EXPECT_EQ(it->GetNode(), iks_child(tree.Root()));
  EXPECT_EQ(iks_type(it->GetNode()), IKS_CDATA);
  --it;  // on the first sibling it stays
  EXPECT_EQ(it->GetNode(), iks_child(tree.Root()));
  // Forward again from there.
  ++it;
  EXPECT_EQ(Name(*it), "a");
}

TEST(DOMView, EmptyListsAndNullPositions) {
  Tree tree("<doc><leaf/>only text</doc>");
  DOMNode doc(tree.Root());
  NodeList::iterator leaf = doc.GetChildNodes().begin();
  NodeList none = leaf->GetChildNodes();
  EXPECT_TRUE(none.begin() == none.end());
  NodeList::iterator end = none.end();
  --end;
  EXPECT_TRUE(end == none.end());

  // Only text under an element: no element children at all.
  Tree textOnly("<doc>just text</doc>");
  NodeList textChildren = DOMNode(textOnly.Root()).GetChildNodes();
  EXPECT_TRUE(textChildren.begin() == textChildren.end());
  // A text node has neither children nor attributes.
  DOMNode text(iks_child(textOnly.Root()));
  EXPECT_TRUE(text.GetChildNodes().begin() == text.GetChildNodes().end());
  EXPECT_TRUE(text.GetAttributes().begin() == text.GetAttributes().end());
  EXPECT_TRUE(text.GetGrandChild("just text", 0).IsNull());

  NodeList::iterator null;
  ++null;
  --null;
  EXPECT_TRUE(null == NodeList::iterator());
  EXPECT_TRUE(NodeList::iterator(nullptr) == NodeList::iterator());
  DOMNode nothing;
  EXPECT_TRUE(nothing.IsNull());
  EXPECT_TRUE(nothing.GetGrandChild("doc", 0).IsNull());
  EXPECT_TRUE(nothing.GetChildNodes().begin() == nothing.GetChildNodes().end());

  // The tree's top level: the root alone, and back to it from the end.
  NodeList::iterator top(&doc);
  ++top;
  EXPECT_TRUE(top->IsEnd());
  --top;
  EXPECT_EQ(top->GetNode(), tree.Root());
}

TEST(DOMView, GrandChildInDocumentOrder) {
  Tree tree("<r><n id='1'><n id='2'/></n>t<m><n id='3'/></m><n id='4'/></r>");
  DOMNode root(tree.Root());
  const char* expected[] = {"1", "2", "3", "4"};
  for (int k = 0; k < 4; ++k) {
    DOMNode found = root.GetGrandChild("n", k);
    ASSERT_FALSE(found.IsNull()) << k;
    EXPECT_STREQ(iks_find_attrib(found.GetNode(), "id"), expected[k]);
  }
  EXPECT_TRUE(root.GetGrandChild("n", 4).IsNull());
  EXPECT_TRUE(root.GetGrandChild("n", -1).IsNull());
  EXPECT_TRUE(root.GetGrandChild("N", 0).IsNull());  // exact bytes
  EXPECT_TRUE(root.GetGrandChild("t", 0).IsNull());  // text is not an element
  EXPECT_TRUE(root.GetGrandChild("r", 0).IsNull());  // the node itself is not a descendant
  // From an inner node the search stays below it.
  DOMNode m = root.GetGrandChild("m", 0);
  EXPECT_STREQ(iks_find_attrib(m.GetGrandChild("n", 0).GetNode(), "id"), "3");
  EXPECT_TRUE(m.GetGrandChild("n", 1).IsNull());
  // The found position walks on among its siblings.
  NodeList::iterator it(&m);
  ++it;
  EXPECT_STREQ(iks_find_attrib(it->GetNode(), "id"), "4");
}

TEST(DOMView, AttributesAsPairs) {
  Tree tree("<e first='1' second='two words' third=''/>");
  AttributeMap attributes = DOMNode(tree.Root()).GetAttributes();
  std::vector<std::string> seen;
  for (AttributeMap::iterator it = attributes.begin(); it != attributes.end(); ++it) {
    seen.push_back(std::string((*it).first.c_str()) + "=" + it->second.c_str());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first=1", "second=two words", "third="}));
  EXPECT_EQ((*attributes.begin()).second.length(), 1u);

  AttributeMap::iterator it = attributes.end();
  --it;
  EXPECT_STREQ(it->first.c_str(), "third");
  AttributeMap::iterator old = it--;
  EXPECT_STREQ(old->first.c_str(), "third");
  EXPECT_STREQ(it->second.c_str(), "two words");
  --it;
  --it;  // the first stays
  EXPECT_STREQ(it->first.c_str(), "first");
  AttributeMap::iterator moved = ++it;  // prefix forms return a copy of the moved iterator
  EXPECT_TRUE(moved == it);
  EXPECT_STREQ(moved->first.c_str(), "second");

  Tree bare("<e/>");
  AttributeMap none = DOMNode(bare.Root()).GetAttributes();
  EXPECT_TRUE(none.begin() == none.end());
  AttributeMap::iterator end = none.end();
  --end;
  EXPECT_TRUE(end == none.end());
  EXPECT_STREQ((*end).first.c_str(), "");
}

// Documents come from outside: broken ones give no tree, and deep ones are
// searched without recursion.
TEST(DOMView, BrokenAndDeepDocuments) {
  const char* broken[] = {"", "<a><b>", "<a></b>", "<a x='1></a>", "<<>>", "<a>&bogus;</a>", "\x01\x02"};
  for (const char* xml : broken) {
    Tree tree(xml);
    DOMNode root(tree.Root());
    if (tree.Root()) continue;  // iksemel may take some; a tree is then fine
    EXPECT_TRUE(root.IsNull()) << xml;
    EXPECT_TRUE(root.GetGrandChild("a", 0).IsNull());
  }

  const int depth = 20000;
  std::string xml;
  for (int k = 0; k < depth; ++k) xml += "<d>";
  xml += "<leaf/>";
  for (int k = 0; k < depth; ++k) xml += "</d>";
  Tree deep(xml);
  ASSERT_TRUE(deep.Root());
  DOMNode root(deep.Root());
  DOMNode leaf = root.GetGrandChild("leaf", 0);
  ASSERT_FALSE(leaf.IsNull());
  EXPECT_EQ(Name(leaf), "leaf");
  EXPECT_FALSE(root.GetGrandChild("d", depth - 2).IsNull());
  EXPECT_TRUE(root.GetGrandChild("d", depth - 1).IsNull());
  EXPECT_TRUE(root.GetGrandChild("none", 0).IsNull());
}

// iksemel's own iks_tree leaks every top-level element but the last (the
// leak checker catches it); the last case is what a fuzzer found.
TEST(DOMView, SeveralTopLevelElementsGiveNoTree) {
  const char* several[] = {"<a/><b/>", "<a><c/></a> <b x='1'>", "<a/><b></b><c/>",
                           "<D!OCTY<c/><<D!OCTY<c/></a></b>7b/.<a/a></b>7b/.<a y=\"2\" z=\"3\">text</xml>"};
  for (const char* xml : several) {
    int error = IKS_OK;
    EXPECT_EQ(ParseDOMTree(xml, strlen(xml), &error), nullptr) << xml;
    EXPECT_EQ(error, IKS_BADXML) << xml;
  }
  const char* one = "<?xml version='1.0'?> <a><b/>text<c/></a>\n";
  int error = IKS_BADXML;
  iks* tree = ParseDOMTree(one, strlen(one), &error);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(error, IKS_OK);
  EXPECT_STREQ(iks_name(tree), "a");
  iks_delete(tree);
}

}  // namespace
