// The moments settings move: loaded at start, saved at exit (and when the reader has
// been idle after a change). Frame operations: they call the bookmark list.
#pragma once

// Reads every setting into g_app at start (the boot options are read by StartUp), then
// marks them loaded.
void LoadSettings();
// Writes the settings of this run (the values SaveAndQuit writes) without ending it.
// Nothing happens before the settings are loaded or once SaveAndQuit has run.
void SaveSettings();
// SaveSettings when any value it writes differs from what the last save wrote (or, when
// none has run yet, from what LoadSettings read); 1 when it saved.
int SaveSettingsIfChanged();
// Writes the settings (only once, and only when they were loaded), frees the view, the
// outline bitmaps and the bookmarks, and posts the quit message. Safe to run again: a
// later run writes nothing.
void SaveAndQuit();
