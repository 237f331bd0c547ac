#pragma once
// The text told to the sink when a connect attempt ends, by Winsock error code.
#include <string>

// UTF-8; the link converts it to GBK for the sink.
std::string ConnectErrorText(int code);
