#include "fixture.h"

#include "common/lcreg/lcreg.h"

#include <fstream>
#include <iterator>

std::string ReadHostFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<TraceCall> &TraceCalls()
{
    static std::vector<TraceCall> calls;
    return calls;
}

/* The tests stand in for the product's empty trace hook, to see what it is handed. */
void TraceFailure(LPCSTR sourceFile, int line, DWORD errorCode)
{
    TraceCalls().push_back({sourceFile, line, errorCode});
}
