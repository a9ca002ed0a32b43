/*
 * Program entry: runs WinMain and returns its result as exit status.
 */
#include "core/startup.h"

int main() { return WinMain(); }
