// Tickora: a desktop alarm clock whose whole window is a caption bar.
#include "platform/desktop.h"
#include "resources/icons.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
    if (!tickora::platform::startDesktop(argc, argv)) {
        return 1;
    }
    tickora::registerIcons();
    return tickora::runTickora();
}
