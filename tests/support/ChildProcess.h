#pragma once

#include <functional>
#include <string>

// Runs body in a child process and answers its exit code, or -1 when the child did not
// end by itself within the seconds given (it is then killed) or was killed by a signal.
int RunInChild(const std::function<int()>& body, int seconds = 60);

// As RunInChild, in a child to which permissions apply: when the tests run as root, the
// folder and everything in it are handed to the user "nobody" and the child becomes that
// user before running body.
int RunAsOrdinaryUser(const std::string& folder, const std::function<int()>& body);
