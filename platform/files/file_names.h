// SPDX-License-Identifier: GPL-3.0-or-later
// Names of files and folders between the records and the file system.
//
// The records and the dialogs hold names as Windows-1252 bytes, as all their
// text; the file system's names are UTF-8 bytes. Every call that hands a name
// of a record or a dialog to the file system (an open, an existence test, a
// start, a change of folder) converts it here first, and the file chooser
// converts the names it shows and returns the other way (ansi_text.h).
#pragma once

#include <string>
#include <string_view>

namespace tickora::platform {

// The file system's form of a name as a record holds it. Earlier versions of
// the program kept a chosen file's name in the file system's own bytes; when
// the converted name names nothing and those bytes name something, the name
// is such an older one and is kept as it is.
std::string fileSystemName(std::string_view ansiName);

}  // namespace tickora::platform
