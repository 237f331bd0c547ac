/*
 * Provides the one shared lock, constructed on first use.
 */
#include "platform/ProcessMutex.h"

ProcessMutex& TableMutex() {
  static ProcessMutex mutex;
  return mutex;
}
