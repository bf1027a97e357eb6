// The viewer's entry point: the shell and its window, the viewer built on it
// and the loop. Returns 0 when the window is closed.
#include "tarnveld/shell.hpp"
#include "velquor/viewer.hpp"

namespace velquor {

int main() {
    tarnveld::Shell& shell = tarnveld::Shell::mainShell();
    buildViewer(shell);
    shell.run();
    return 0;
}

}  // namespace velquor

int main() { return tarnveld::runApplication(velquor::main); }
