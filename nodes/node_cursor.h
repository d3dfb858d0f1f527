#ifndef LUMORA_NODES_NODE_CURSOR_H
#define LUMORA_NODES_NODE_CURSOR_H

// Shows one of the shared node cursors. Does nothing for a cursor that was
// never made or while SDL video is not running (tests, tools), so nodes can
// set cursors unconditionally. Main thread only.

#include <SDL/SDL.h>

inline void LuSetNodeCursor(SDL_Cursor* cursor) {
  if (cursor && SDL_GetVideoInfo()) SDL_SetCursor(cursor);
}

#endif
