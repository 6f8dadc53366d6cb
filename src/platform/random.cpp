/*
 * Creates the generator on the first call, with State 0.
 */
#include "platform/random.h"

TRandomGenerator& ProgramRandom()
{
    static TRandomGenerator generator;
    return generator;
}
