/*
 * Hands the command line to RunSlideApp and exits with its result.
 */
#include "app/slideapp.h"

int main(int argc, char** argv)
{
    return RunSlideApp(argc, argv);
}
