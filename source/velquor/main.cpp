// The viewer's entry point. For now it opens the window and runs the loop until
// the window is asked to close.
#include "tarnveld/shell.hpp"

namespace velquor {

int main() {
    tarnveld::Shell::mainShell().run();
    return 0;
}

}  // namespace velquor

int main() { return tarnveld::runApplication(velquor::main); }
