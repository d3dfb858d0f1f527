// The developer's pack tools of the sphere puzzle (LuEarthNode::CreatePack
// and LuEarthNode::CreateAllSizes, built in pack_tool.cpp).
//
// CreatePack writes the catalogue fragment of one pack of ten panoramas,
// "pack" + id + ".xml" in the data folder, and an empty puzzle file for each
// of its puzzles; CreateAllSizes makes empty puzzle files of one panorama for
// every piece count. Neither ever opens an existing file for writing: an
// existing puzzle file is left as it is (its catalogue entry is still
// written), and when the fragment's name is taken the fragment goes beside
// it as "pack" + id + "-2.xml" (then -3 and so on up to -99). Every text
// written into the fragment is escaped for XML.
//
// What belongs to the tool's maker is read from the settings, never built
// in (missing keys give the defaults named):
//   "packpanorama0" .. "packpanorama9"      the ten panorama pictures (none)
//   "packpuzzlename0" .. "packpuzzlename9"  their display names ("Panorama 1" ..)
//   "packpictureaddress"  the publisher's address for pack pictures (empty)
//   "packsiteaddress"     the site holding "/images/packs/" (empty)
//   "packrightsholder"    the credit line of the developer command's pack (empty)
//
// Main thread only.
#ifndef LUMORA_PUZZLE_PACK_TOOL_H
#define LUMORA_PUZZLE_PACK_TOOL_H

#include "foundation/lustring.h"

class LuEarthNode;

// Puzzles in a pack and their piece counts, in catalogue order.
const int kPackPuzzleCount = 10;
extern const int kPackPieceCount[kPackPuzzleCount];

// The developer command's pack (the main scene's kCommandCreatePack): pack 1,
// "Windmills", "10 beautiful panoramas of windmills", credited to the
// setting "packrightsholder". Nothing without a node. Returns the fragment
// written, as CreatePack does.
Lustring CreateDeveloperPack(LuEarthNode* earth);

#endif
