/*
 * Maps each load error to one fixed message, converted from UTF-8 to GBK for display. Only the
 * version mismatch needs formatting.
 */
#include "client/replay/ReplayError.h"

#include <cstdio>

#include "client/replay/ReplayHeader.h"
#include "platform/Gbk.h"

std::string ReplayErrorText(ReplayError error, int32_t version) {
  switch (error) {
    case ReplayError::None:
      return {};
    case ReplayError::CannotOpen:
      return Utf8ToGbk("无法打开指定的录像文件!");
    case ReplayError::Empty:
      return Utf8ToGbk("该文件的内容为空!");
    case ReplayError::BadHeader:
      return Utf8ToGbk("无法读取文件头，该文件可能不是有效的录像文件或已经被损坏,或者本斯诺克客户端不兼容！");
    case ReplayError::WrongVersion: {
      char text[256];
      // The file's version appears twice, around the client's: a file of version 3 prints 3, 0 and
      // 3.
      std::snprintf(text, sizeof text,
                    "该文件的录制程序版本为%d .0,而当前客户端程序版本为%d .0,它只能使用%d .0版本的斯诺克客户端播放!",
                    int(version), int(REPLAY_VERSION), int(version));
      return Utf8ToGbk(text);
    }
    case ReplayError::Damaged:
      return Utf8ToGbk("对不起，该录像文件已经损坏，无法读取!");
    case ReplayError::OutOfMemory:
      return Utf8ToGbk("对不起，系统内存不足，暂时无法读取该录像文件!");
    case ReplayError::NoFrames:
      return Utf8ToGbk("该录像文件不包含录像帧，因此无法播放！");
  }
  // Reached only by a value outside the enumerators; the result is empty, as for None.
  return {};
}
