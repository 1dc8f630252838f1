#include <cstdio>

int main()
{
    std::printf("Supervisor: the platform layer is built; the program itself is not yet.\n");
    return 0;
}
