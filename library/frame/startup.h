#pragma once
// Run when the Korvel library is loaded and unloaded (the shared library's constructor and
// destructor call them; a program that links the library's parts directly calls them itself).
void LibraryStartUp();
void LibraryShutDown();
