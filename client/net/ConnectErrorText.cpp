/*
 * Maps a connect result to a fixed sentence, with 0 as success; a code without its own case is
 * reported by number.
 */
#include "client/net/ConnectErrorText.h"

#include <cstdio>

#include "platform/WinsockErrors.h"

std::string ConnectErrorText(int code) {
  switch (code) {
    case 0:
      return "操作执行成功";
    case WSAEADDRNOTAVAIL:
      return "目标服务器地址格式不正确，请检查后再次尝试！";
    case WSAETIMEDOUT:
      return "连接超时，可能是目标服务器不存在或者服务器地址格式不正确！";
    case WSAECONNREFUSED:
      return "目标服务器繁忙或者没有启动！";
    case WSAEHOSTUNREACH:
      return "网络连接失败，请检查是否已经成功拨号和连接 Internet ！";
    default: {
      // The fixed text takes 69 bytes and the number at most 11, so nothing is truncated.
      char text[128];
      std::snprintf(text, sizeof text, "连接错误号：%ld，详细错误信息请参考操作帮助手册！", long(code));
      return text;
    }
  }
}
