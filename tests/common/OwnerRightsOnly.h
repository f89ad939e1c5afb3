#pragma once
// Root writes and reads whatever the permission bits say: a test that meets a file the user may
// not change lowers those rights for a scope, as a user's program runs.
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// For the length of a scope this thread works with the rights of the files' owner alone.
class OwnerRightsOnly {
public:
    OwnerRightsOnly()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_ok = m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~OwnerRightsOnly()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false, m_lowered = false;
};
