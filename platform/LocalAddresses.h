#pragma once
// The addresses other machines may reach this one at: every IPv4 address of
// an interface that is up, loopback left out, as dotted text in the order
// the system lists them (duplicates dropped).
#include <string>
#include <vector>

std::vector<std::string> LocalIPv4Addresses();
