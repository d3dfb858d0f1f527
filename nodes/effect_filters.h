#ifndef LUMORA_NODES_EFFECT_FILTERS_H
#define LUMORA_NODES_EFFECT_FILTERS_H

// The effect filters over LuFilterNode, and the factories of the drop
// shadows and two-tone reliefs that dialogs and skins put behind texts,
// icons and backgrounds.
//
// Channel arithmetic is on unsigned integers, "/ 256" a shift by 8. In the
// shadow, vignet and mask filters only the node colour's red, green and blue
// count, never its alpha.

#include "graphics/color.h"
#include "nodes/filter_nodes.h"

class LuGroupNode;

// Every channel, alpha included: the 5 x 5 kernel K5 (sum 256) / 256.
class LuBlurNode : public LuFilterNode {
 public:
  LuBlurNode(LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;
};

// Every channel: the 7 x 7 kernel K7 (sum 256) / 256.
class LuBlurMoreNode : public LuFilterNode {
 public:
  LuBlurMoreNode(LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;
};

// Alpha: K7 over the child's alpha / 256; red, green, blue: the colour.
class LuShadowNode : public LuFilterNode {
 public:
  LuShadowNode(LuNode* child, bool enable);  // opaque black
  LuShadowNode(const LuColor& colour, LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;

  // A group: the shadow moved by (dx, dy), under the node itself. The node
  // sits under one share node that both layers wrap.
  static LuGroupNode* CreateShadow(const LuColor& colour, int dx, int dy, LuNode* node);
  static LuGroupNode* CreateShadow(int dx, int dy, LuNode* node);
  // A relief: a colour2 shadow moved by (dx, dy), a colour1 shadow moved by
  // (-dx, -dy), the node on top. Without colours: white and black.
  static LuGroupNode* CreateVignet(const LuColor& colour1, const LuColor& colour2, int dx, int dy, LuNode* node);
  static LuGroupNode* CreateVignet(int dx, int dy, LuNode* node);

  const LuColor& Colour() const { return mColour; }

 protected:
  LuColor mColour;
};

// Alpha: s = (K3 over the alpha) / 16, then ((s + 1) * (opacity + 1) - 1)
// / 256; red, green, blue: the colour.
class LuVignetNode : public LuFilterNode {
 public:
  LuVignetNode(const LuColor& colour, unsigned char opacity, LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;

  // A relief: vignet (colour2, opacity2) moved by (dx, dy), vignet
  // (colour1, opacity1) moved by (-dx, -dy), the node on top.
  static LuGroupNode* CreateVignet(const LuColor& colour1, unsigned char opacity1, const LuColor& colour2,
                                   unsigned char opacity2, int dx, int dy, LuNode* node);

  const LuColor& Colour() const { return mColour; }
  int Opacity() const { return mOpacity; }

 protected:
  LuColor mColour;
  int mOpacity;
};

// Alpha: ((alpha + 1) * (opacity + 1) - 1) / 256 of the same pixel; red,
// green, blue: the colour.
class LuMaskNode : public LuFilterNode {
 public:
  LuMaskNode(const LuColor& colour, unsigned char opacity, LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;

  // The relief of LuVignetNode::CreateVignet with mask nodes.
  static LuGroupNode* CreateVignet(const LuColor& colour1, unsigned char opacity1, const LuColor& colour2,
                                   unsigned char opacity2, int dx, int dy, LuNode* node);

  const LuColor& Colour() const { return mColour; }
  int Opacity() const { return mOpacity; }

 protected:
  LuColor mColour;
  int mOpacity;
};

// Alpha scaled by the opacity with the system's opacity rule,
// ((alpha + 1) * (opacity + 1) - 1) / 256, so 255 keeps the child as it is;
// red, green, blue unchanged. At opacity 0 the bounds are empty; at 64 or
// below the mouse passes through.
class LuOpacityNode : public LuFilterNode {
 public:
  LuOpacityNode(unsigned char opacity, LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;
  LuRect GetBounds() override;
  bool SetMousePath(int x, int y) override;

  // Invalidates the old and the new bounds (pass 0) when the value differs.
  void SetOpacity(unsigned char value);
  unsigned char Opacity() const { return mOpacity; }

 protected:
  unsigned char mOpacity;
};

// Red, green, blue: (factor * channel) / 256; alpha unchanged.
class LuDarkenNode : public LuFilterNode {
 public:
  LuDarkenNode(unsigned char factor, LuNode* child, bool enable);
  void Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) override;

  unsigned char Factor() const { return mFactor; }

 protected:
  unsigned char mFactor;
};

#endif
