// Program entry; replaced by the full start-up as the shell grows.
#include <cstdio>

int main() {
    fprintf(stderr, "zandrel: start-up not built yet\n");
    return 1;
}
