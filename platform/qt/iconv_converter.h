#pragma once

#include <QtGlobal>

#include <iconv.h>

namespace kazumiru {

// UTF-16 in the machine's byte order, as QString holds it: what glibc converts to and from.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
inline constexpr const char *hostUtf16Name = "UTF-16LE";
#else
inline constexpr const char *hostUtf16Name = "UTF-16BE";
#endif

// One glibc conversion, closed when it goes.
class IconvConverter
{
public:
    IconvConverter(const char *to, const char *from) : handle(iconv_open(to, from)) { }
    ~IconvConverter()
    {
        if (valid())
            iconv_close(handle);
    }
    IconvConverter(const IconvConverter &) = delete;
    IconvConverter &operator=(const IconvConverter &) = delete;

    // iconv_open's failure is the address -1.
    bool valid() const
    {
        return handle != reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)
    }
    iconv_t get() const { return handle; }

private:
    iconv_t handle;
};

} // namespace kazumiru
