// CTmpFolder: the settings folder $HOME/tmpsave/settings, where the tool keeps its lists and panel state.
#pragma once

#include <QString>

class CTmpFolder {
public:
    // Makes the missing folders (mode 0700: they hold account lists) and
    // returns the path; empty when $HOME is unset or a folder cannot be made.
    static QString GetTmpFolder();
};
