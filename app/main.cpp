#include "app/shell.h"

// The platform's start-up: the command line goes to the game unchanged.
int main(int argc, char** argv) { return SDL_main(argc, argv); }
