#pragma once
// The second face of a control container: read access to its child list in
// paint order (index 0 at the bottom). Indices are checked.
#include <cstdint>

#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

struct IControl;

constexpr GUID IID_IControlList = MakeGuid("{95FDB6AE-30D5-4411-B2D8-C017130E0D97}");

struct IControlList {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // Children still linked, including those queued for removal.
  virtual int32_t GetChildCount() = 0;
  // The child at index, or null when index is out of range.
  virtual IControl* GetChild(int32_t index) = 0;
  // The child's index, or -1.
  virtual int32_t IndexOf(IControl* child) = 0;

 protected:
  ~IControlList() = default;
};
