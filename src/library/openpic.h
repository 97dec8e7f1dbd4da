// The open-image dialog: a JPEG, GIF or BMP file from outside the picture library.
#pragma once

// Shows the open-file dialog until the player accepts a fitting file or cancels. Leaves the
// choice in DlgFile (full path) and DlgTitle (name); DlgFile is "" after Cancel, and DlgTitle
// then keeps the previous choice.
void OpenPic();
