// Text across the JNI boundary.
//
// Java strings are UTF-16; the game speaks UTF-8. The JNI "UTF" calls use a modified UTF-8
// that differs from the real thing for NUL and for characters beyond the BMP, so the
// conversion goes through the UTF-16 calls instead. A null string, or one that does not
// convert (a lone surrogate on the way in, broken UTF-8 on the way out), becomes empty text
// and is logged: the game goes on.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace wundo_jni {

// The UTF-8 text of a Java string; `what` names the argument in the log line.
std::string fromJava(JNIEnv* env, jstring text, const char* what);

// A new local Java string holding the UTF-8 text (empty when the text is not valid UTF-8).
jstring toJava(JNIEnv* env, std::string_view utf8, const char* what);

// UTF-16 to UTF-8; false on a lone surrogate.
bool utf16ToUtf8(std::u16string_view in, std::string& out);
// UTF-8 to UTF-16; false on a malformed, overlong or surrogate sequence.
bool utf8ToUtf16(std::string_view in, std::u16string& out);

} // namespace wundo_jni
