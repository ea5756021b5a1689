#pragma once

#include "AfxTypes.h"

// Window-layer numbers and small geometry types in the framework's form. Rectangles are
// in pixels; they contain their left and top edges but not their right and bottom ones.

enum : int { LB_ERR = -1, LB_ERRSPACE = -2 };
// List notifications delivered to the owner's notification map.
enum : UINT { LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };
// An edit gained the keyboard focus; its text changed (not sent while UpdateData(FALSE)
// writes the controls).
enum : UINT { EN_SETFOCUS = 0x0100, EN_CHANGE = 0x0300 };

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    BOOL PtInRect(CPoint point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
};
