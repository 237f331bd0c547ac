#pragma once
// The help panel's fourteen questions and their answers (GBK).
#include "platform/Gbk.h"

constexpr int kHelpQuestionCount = 14;

// "" outside 0..13.
const char* HelpQuestion(int index);
const char* HelpAnswer(int index);
