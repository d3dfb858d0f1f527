/*
 * Forwards the scene's name lookups to the puzzle name functions, so scene and importer derive the
 * same file names.
 */
#include "app/orbel_scene.h"
#include "puzzle/puzzle_names.h"

Lustring OrbelScene::StaticFilename(const Lustring& reference) { return PuzzleStaticFilename(reference); }

Lustring OrbelScene::DynamicFilename(const Lustring& reference) { return PuzzleDynamicFilename(reference); }

Lustring OrbelScene::NickName(const Lustring& reference) { return PuzzleNickName(reference); }
