#pragma once
// The one PNG writer of the game and its tools (the screenshot, the previews, the launcher
// icons). SDL_image's own writer ignores failed writes and a failed close, so a full disk
// leaves a truncated file behind a success: here the PNG is encoded in memory and every write
// and the close are checked.
//
// A regular file or a link (or nothing yet) is replaced whole: the bytes go to a temporary file
// beside it, created exclusively under a random name (a link planted there is never followed,
// and any number of writers can run at once), and are renamed into place only once all of them
// are written. Whatever was at the path before stays as it was after a failure. Anything else at the
// path (a device such as /dev/full, a pipe) is written in place and never removed.

#include <SDL.h>

#include <string>
#include <vector>

namespace pw {

// The PNG of `surface`, or false with SDL's reason in `why`.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& why);

// Every byte of `bytes` at `path` as described above, or false with the system's reason in
// `why` ("No space left on device").
bool WriteFileWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why);

// The same for `name` in the open folder `folder`, resolved from it alone (a tool that walks a
// tree it owns by descriptors, so that no link swapped in on the way leads it outside).
bool WriteFileWholeAt(int folder, const std::string& name, const std::vector<unsigned char>& bytes,
                      std::string& why);

// EncodePng, then WriteFileWhole (or WriteFileWholeAt).
bool WritePng(SDL_Surface* surface, const std::string& path, std::string& why);
bool WritePngAt(SDL_Surface* surface, int folder, const std::string& name, std::string& why);

// The suffix of the temporary files (NAME.XXXXXX.part): a tool that cleans a folder it owns
// knows them by it.
inline constexpr const char* kPartialSuffix = ".part";

}  // namespace pw
