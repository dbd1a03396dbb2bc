// `partywalk`: the game in a desktop window. The host is the desktop's, which opens the window's
// simulated rewarded ad; the report goes to stderr; the loop is SdlGame's own.

#include "app/Commands.h"
#include "app/DesktopHost.h"
#include "app/Play.h"
#include "app/Report.h"

namespace pw {

int RunPlay(const PlayOptions& options, const PlayProbe* probe) {
    DesktopHost host(options.common.isTestAd);
    ConsoleReport console(options.verbose);
    std::unique_ptr<PlaySession> session =
        PlaySession::Open(options, host, &host, {console, ConsoleReport::Failed}, probe);
    if (!session) return 1;
    session->game().Run();
    return session->Finish();
}

}  // namespace pw
