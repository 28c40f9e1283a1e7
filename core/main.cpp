#include <cstdio>

int main()
{
    std::printf("Qelm Version 1.0.0\n");
    return 0;
}
