// The shared mouse cursors of all nodes: 16 x 16 monochrome SDL cursors drawn
// here as text. 'X' is black, '.' white, ' ' transparent.

#include "nodes/node.h"

namespace {

// Turns text drawings into SDL cursors and owns them from creation to release. CreateCursors
// passes each CursorArt below to MakeCursor, which packs it into two bitmaps, and keeps the result
// in a cursor slot of LuNode; FreeCursors later empties those slots through FreeCursor. The slots
// are the only state shared between the two, and a null slot means there is no cursor to show or
// free. The size fixes the art's rows and columns as well as the bitmaps, 16 * 16 / 8 = 32 bytes
// each, and has to stay a multiple of 8 because SDL takes cursor rows as whole bytes.
const int kCursorSize = 16;

// One drawing with its hot spot, filled by aggregate initialisation: the inner braces hold the
// rows, the two numbers after them are hotX and hotY. An initialiser with too few rows still
// compiles and leaves null pointers at the end, which MakeCursor would dereference, so count the
// rows after editing a drawing.
struct CursorArt {
  // Top row first, each string exactly kCursorSize characters long. MakeCursor does not check the
  // length: a shorter string would be read past its end, and characters beyond the sixteenth would
  // be ignored.
  const char* rows[kCursorSize];
  // Column and row, counted from 0 at the top left, of the pixel that marks the mouse position.
  // Both must lie within the drawing, 0 to 15, or SDL refuses to create the cursor.
  int hotX, hotY;
};

// The hot spot (5, 0) is the left of the two black pixels at the fingertip, so the tip of the
// finger selects, not the middle of the hand.
const CursorArt hand_cursor = {{
                                   "     XX         ",
                                   "    X..X        ",
                                   "    X..X        ",
                                   "    X..X        ",
                                   "    X..XXX      ",
                                   "    X..X..XXX   ",
                                   " XX X..X..X..XX ",
                                   "X..XX........X.X",
                                   "X...X..........X",
                                   " X.............X",
                                   "  X............X",
                                   "  X...........X ",
                                   "   X..........X ",
                                   "    X........X  ",
                                   "     X.......X  ",
                                   "     XXXXXXXXX  ",
                               },
                               5,
                               0};

// The first six rows are blank, and the hot spot (7, 6) is the topmost black pixel. The arrowhead
// therefore hangs just below the mouse position with its tip touching it.
const CursorArt caret_cursor = {{
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "       X        ",
                                    "      X.X       ",
                                    "     X...X      ",
                                    "    X.....X     ",
                                    "   X...X...X    ",
                                    "  X...X X...X   ",
                                    "  XXXX   XXXX   ",
                                    "                ",
                                    "                ",
                                    "                ",
                                },
                                7,
                                6};

// A vertical bar with arrows to the left and right, for movement along the horizontal axis. The
// bar fills columns 6 to 9, and the hot spot lies on the left of its two white columns, in row 7,
// the middle of the 15 drawn rows.
const CursorArt hsplitter_cursor = {{
                                        "      X..X      ",
                                        "      X..X      ",
                                        "      X..X      ",
                                        "    X X..X X    ",
                                        "   X. X..X .X   ",
                                        "  X.. X..X ..X  ",
                                        " X............X ",
                                        "X..............X",
                                        " X............X ",
                                        "  X.. X..X ..X  ",
                                        "   X. X..X .X   ",
                                        "    X X..X X    ",
                                        "      X..X      ",
                                        "      X..X      ",
                                        "      X..X      ",
                                        "                ",
                                    },
                                    7,
                                    7};

// The counterpart with a horizontal bar and arrows up and down. The bar fills rows 5 to 8, and hot
// spot row 7 is the lower of its two white rows. Column 7 is the exact middle of the 15 drawn
// columns.
const CursorArt vsplitter_cursor = {{
                                        "       X        ",
                                        "      X.X       ",
                                        "     X...X      ",
                                        "    X.....X     ",
                                        "       .        ",
                                        "XXXXXXX.XXXXXXX ",
                                        "............... ",
                                        "............... ",
                                        "XXXXXXX.XXXXXXX ",
                                        "       .        ",
                                        "    X.....X     ",
                                        "     X...X      ",
                                        "      X.X       ",
                                        "       X        ",
                                        "                ",
                                        "                ",
                                    },
                                    7,
                                    7};

// Size 1: diagonal from top left to bottom right.
const CursorArt size1_cursor = {{
                                    "XXXXXX          ",
                                    "X....X          ",
                                    "X...X           ",
                                    "X....X          ",
                                    "X.X...X         ",
                                    "XX X...X        ",
                                    "    X...X       ",
                                    "     X...X      ",
                                    "      X...X     ",
                                    "       X...X XX ",
                                    "        X...X.X ",
                                    "         X....X ",
                                    "          X...X ",
                                    "         X....X ",
                                    "         XXXXXX ",
                                    "                ",
                                },
                                7,
                                7};

// Size 2: diagonal from top right to bottom left.
const CursorArt size2_cursor = {{
                                    "         XXXXXX ",
                                    "         X....X ",
                                    "          X...X ",
                                    "         X....X ",
                                    "        X...X.X ",
                                    "       X...X XX ",
                                    "      X...X     ",
                                    "     X...X      ",
                                    "    X...X       ",
                                    "XX X...X        ",
                                    "X.X...X         ",
                                    "X....X          ",
                                    "X...X           ",
                                    "X....X          ",
                                    "XXXXXX          ",
                                    "                ",
                                },
                                7,
                                7};

// Size 3: horizontal.
const CursorArt size3_cursor = {{
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "   X        X   ",
                                    "  XX        XX  ",
                                    " X.XXXXXXXXXX.X ",
                                    "X..............X",
                                    " X.XXXXXXXXXX.X ",
                                    "  XX        XX  ",
                                    "   X        X   ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                    "                ",
                                },
                                7,
                                7};

// Size 4: vertical.
const CursorArt size4_cursor = {{
                                    "       X        ",
                                    "      X.X       ",
                                    "     X...X      ",
                                    "    XXX.XXX     ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "    XXX.XXX     ",
                                    "     X...X      ",
                                    "      X.X       ",
                                    "       X        ",
                                    "                ",
                                },
                                7,
                                7};

// Drawn 15 x 15, with the last row and column blank, so that there is an exact centre pixel:
// columns and rows run from 0 to 14, which puts the hot spot at (7, 7), where the arrows cross.
const CursorArt move_cursor = {{
                                   "       X        ",
                                   "      X.X       ",
                                   "     X...X      ",
                                   "    XXX.XXX     ",
                                   "   X  X.X  X    ",
                                   "  XX  X.X  XX   ",
                                   " X.XXXX.XXXX.X  ",
                                   "X.............X ",
                                   " X.XXXX.XXXX.X  ",
                                   "  XX  X.X  XX   ",
                                   "   X  X.X  X    ",
                                   "    XXX.XXX     ",
                                   "     X...X      ",
                                   "      X.X       ",
                                   "       X        ",
                                   "                ",
                               },
                               7,
                               7};

// Also 15 x 15 for an exact centre at (7, 7). The white line one pixel wide marks the position,
// and its black outline keeps it visible on light backgrounds.
const CursorArt cross_cursor = {{
                                    "      XXX       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "XXXXXXX.XXXXXXX ",
                                    "X.............X ",
                                    "XXXXXXX.XXXXXXX ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      X.X       ",
                                    "      XXX       ",
                                    "                ",
                                },
                                7,
                                7};

// The beam stands left of the middle of the grid: it spans columns 2 to 8, so its white stem is
// column 5, and hotX is 5 rather than 7. Moving the drawing sideways means changing hotX with it.
const CursorArt beam_cursor = {{
                                   "  XXX XXX       ",
                                   "  X..X..X       ",
                                   "  XXX.XXX       ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "    X.X         ",
                                   "  XXX.XXX       ",
                                   "  X..X..X       ",
                                   "  XXX XXX       ",
                                   "                ",
                               },
                               5,
                               7};

// All 16 rows are used, so there is no exact middle row. The hot spot is in row 7, the upper of
// the two rows that form the narrow waist.
const CursorArt wait_cursor = {{
                                   "XXXXXXXXXXXXXX  ",
                                   "X............X  ",
                                   "XXXXXXXXXXXXXX  ",
                                   " X..........X   ",
                                   " X.X......X.X   ",
                                   "  X.X....X.X    ",
                                   "   X.X..X.X     ",
                                   "    X.XX.X      ",
                                   "    X.XX.X      ",
                                   "   X..X...X     ",
                                   "  X...X....X    ",
                                   " X....X.....X   ",
                                   " X...XXX....X   ",
                                   "XXXXXXXXXXXXXX  ",
                                   "X............X  ",
                                   "XXXXXXXXXXXXXX  ",
                               },
                               7,
                               7};

// The ring fills the whole grid and is transparent inside except for the diagonal bar. The hot
// spot (7, 7) lies on the white part of that bar, next to the centre.
const CursorArt no_cursor = {{
                                 "     XXXXXX     ",
                                 "   XX......XX   ",
                                 "  X..XXXXXX..X  ",
                                 " X.XX      XX.X ",
                                 " X.XX.      X.X ",
                                 "X.X X..     X..X",
                                 "X.X  X..     X.X",
                                 "X.X   X..    X.X",
                                 "X.X    X..   X.X",
                                 "X.X     X..  X.X",
                                 "X..X     X.. X.X",
                                 " X.X      X.XX.X",
                                 " X.XX      XX.X ",
                                 "  X..XXXXXX..X  ",
                                 "   XX......XX   ",
                                 "     XXXXXX     ",
                             },
                             7,
                             7};

// The hot spot (0, 0) is the tip of the arrow in the top left corner. The question mark at the
// right is only decoration and has no influence on where a click lands.
const CursorArt help_cursor = {{
                                   "X               ",
                                   "XX       XXXX   ",
                                   "X.X     X....X  ",
                                   "X..X   X..XX..X ",
                                   "X...X  X.X  X.X ",
                                   "X....X     X..X ",
                                   "X.....X   X..X  ",
                                   "X......X  X.X   ",
                                   "X.......X X.X   ",
                                   "X.....XXXXXXX   ",
                                   "X..X..X   X.X   ",
                                   "X.X X..X  XXX   ",
                                   "XX  X..X        ",
                                   "X    X..X       ",
                                   "     X..X       ",
                                   "      XX        ",
                               },
                               0,
                               0};

// Packs the drawing into the two bitmaps SDL expects and returns a new cursor that the caller has
// to release, here through FreeCursor. The result is null if SDL cannot create it. SDL video must
// be running.
SDL_Cursor* MakeCursor(const CursorArt& art) {
  // One bit per pixel, most significant bit first, rows of 2 bytes.
  Uint8 cdata[kCursorSize * kCursorSize / 8] = {0};
  // Marks the pixels that are drawn at all, while cdata picks black or white among them. Both
  // start at zero, so transparent pixels need no work in the loop.
  Uint8 cmask[kCursorSize * kCursorSize / 8] = {0};
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      // Byte that holds the pixel. For x = 3, y = 7 this is (7 * 16 + 3) / 8 = 14, the first byte
      // of row 7.
      int index = (y * kCursorSize + x) / 8;
      // The leftmost pixel of a byte is its highest bit: x = 3 gives 0x80 >> 3 = 0x10, and x = 8
      // starts again at 0x80 in the next byte. Row 7 of hand_cursor becomes the data bytes 0x98
      // 0x05 and the mask bytes 0xFF 0xFF.
      Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      switch (art.rows[y][x]) {
        // Black needs both bits. A data bit without its mask bit would ask SDL for an inverted
        // pixel, which not every platform can show.
        case 'X':
          cdata[index] |= bit;
          cmask[index] |= bit;
          break;
        case '.':
          cmask[index] |= bit;
          break;
        // Not only a space ends up here: any other character, such as a lower case x, silently
        // becomes a transparent pixel.
        default:
          break;
      }
    }
  }
  // SDL copies both bitmaps into the cursor, so the local arrays may go out of scope on return.
  return SDL_CreateCursor(cdata, cmask, kCursorSize, kCursorSize, art.hotX, art.hotY);
}

// Takes the slot by reference so that it can be emptied for the caller. An empty slot is accepted,
// which makes repeated calls harmless.
void FreeCursor(SDL_Cursor*& cursor, bool videoRunning) {
  // SDL_Quit frees the cursor that is current; freeing cursors after video
  // has gone would touch freed video state, so then the slot is only cleared.
  if (cursor && videoRunning) SDL_FreeCursor(cursor);
  // Cleared in both cases, so no slot keeps a pointer to a released cursor, and LuSetNodeCursor
  // ignores the slot from then on.
  cursor = nullptr;
}

}  // namespace

// Fills the slots without looking at their old contents, so call FreeCursors before calling this
// again, or the earlier cursors are lost unreleased. A cursor that could not be made leaves null
// in its slot, and LuSetNodeCursor then keeps the current cursor. The default and the two rotate
// cursors are not set here.
void LuNode::CreateCursors() {
  sHandCursor = MakeCursor(hand_cursor);
  sCaretCursor = MakeCursor(caret_cursor);
  sHSplitterCursor = MakeCursor(hsplitter_cursor);
  sVSplitterCursor = MakeCursor(vsplitter_cursor);
  sSize1Cursor = MakeCursor(size1_cursor);
  sSize2Cursor = MakeCursor(size2_cursor);
  sSize3Cursor = MakeCursor(size3_cursor);
  sSize4Cursor = MakeCursor(size4_cursor);
  sMoveCursor = MakeCursor(move_cursor);
  sCrossCursor = MakeCursor(cross_cursor);
  sBeamCursor = MakeCursor(beam_cursor);
  sWaitCursor = MakeCursor(wait_cursor);
  sNoCursor = MakeCursor(no_cursor);
  sHelpCursor = MakeCursor(help_cursor);
}

// Releases the shared cursors and leaves every slot it handles null, whether or not video is still
// running. A second call finds nothing to do, and CreateCursors may fill its slots again
// afterwards.
void LuNode::FreeCursors() {
  // SDL_GetVideoInfo returns null when video is not initialised. It is asked once, so all slots
  // below are treated alike.
  bool videoRunning = SDL_GetVideoInfo() != nullptr;
  // Comes before the releases so that the cursor on screen is not one of those about to be freed.
  if (sDefaultCursor && videoRunning) SDL_SetCursor(sDefaultCursor);
  FreeCursor(sHandCursor, videoRunning);
  FreeCursor(sCaretCursor, videoRunning);
  FreeCursor(sHSplitterCursor, videoRunning);
  FreeCursor(sVSplitterCursor, videoRunning);
  FreeCursor(sSize1Cursor, videoRunning);
  FreeCursor(sSize2Cursor, videoRunning);
  FreeCursor(sSize3Cursor, videoRunning);
  FreeCursor(sSize4Cursor, videoRunning);
  FreeCursor(sMoveCursor, videoRunning);
  FreeCursor(sCrossCursor, videoRunning);
  FreeCursor(sBeamCursor, videoRunning);
  FreeCursor(sWaitCursor, videoRunning);
  FreeCursor(sNoCursor, videoRunning);
  FreeCursor(sHelpCursor, videoRunning);
  // CreateCursors does not fill this slot or the next one; while they are null, these calls do
  // nothing.
  FreeCursor(sRotateLeftCursor, videoRunning);
  FreeCursor(sRotateRightCursor, videoRunning);
  // Only forgotten, not passed to SDL_FreeCursor like the others. CreateCursors does not set it
  // again, so until it is assigned elsewhere a later FreeCursors skips the switch back to it.
  sDefaultCursor = nullptr;
}
