// Rates through termios2. This file stays apart from the rest of the POSIX backend because
// <asm/termbits.h> (struct termios2, BOTHER) and glibc's <termios.h> define the same names
// differently and cannot be included together.

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace zet {

bool setCustomRate(int fd, std::uint32_t baud) {
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return false;
    // BOTHER in both the output and the input rate bits: the driver takes the rates from
    // c_ospeed and c_ispeed as numbers, so 1,382,400 (no Bxxx constant) works like 9600.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ospeed = baud;
    settings.c_ispeed = baud;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

std::uint32_t readCustomRate(int fd) {
    // On a pseudo-terminal master the kernel answers with the slave's settings, so this reads
    // the rate the program on the other side chose.
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
    return settings.c_ispeed != 0 ? settings.c_ispeed : settings.c_ospeed;
}

}  // namespace zet
