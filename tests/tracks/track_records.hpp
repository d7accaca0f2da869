#pragma once
// Records of the tracker's pathline files as its releases write them, for the tests.
#include <cstdio>
#include <string>

namespace velmor::testing_support {

// Ew.d as the tracker writes it, 0.d1d2...E+ee, in w columns; e3 gives the three-digit
// exponent of the ESw.dE3 form instead (1.2345678E+003).
inline std::string fortranE(double value, int w, int d, bool e3 = false) {
    char buf[64];
    if (e3) {
        std::snprintf(buf, sizeof buf, "%.*E", d, value);
        std::string s = buf;
        std::size_t const e = s.find('E');
        std::string exponent = s.substr(e + 2);
        while (exponent.size() < 3) exponent = "0" + exponent;
        s = s.substr(0, e + 2) + exponent;
        std::snprintf(buf, sizeof buf, "%*s", w, s.c_str());
        return buf;
    }
    // 0.d1...dd: the digits of d significant figures with the exponent one higher
    std::snprintf(buf, sizeof buf, "%.*E", d - 1, value);
    std::string s = buf;
    std::size_t const e = s.find('E');
    bool const negative = s[0] == '-';
    std::string digits = s.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(1, 1);  // the point
    int exponent = std::stoi(s.substr(e + 1)) + (value != 0.0 ? 1 : 0);
    std::snprintf(buf, sizeof buf, "%s0.%sE%c%02d", negative ? "-" : "", digits.c_str(),
                  exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    std::string field = buf;
    std::snprintf(buf, sizeof buf, "%*s", w, field.c_str());
    return buf;
}

// MODPATH 6: (I10,1X,3(I5,1X),4(E15.7,1X),3(I4,1X),I2,3(E15.7,1X),I5), the four reals E23.15
// in a double-precision build.
inline std::string mp6Record(int id, int group, int step, double time, double x, double y, double z,
                             int k, int i, int j, double zl, bool wide = false, int grid = 1) {
    int const w = wide ? 23 : 15, d = wide ? 15 : 7;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%10d %5d %5d %5d %s %s %s %s %4d %4d %4d %2d%s %s %s %5d\n", id,
                  group, step == 1 ? 0 : -1, step, fortranE(time, w, d).c_str(),
                  fortranE(x, w, d).c_str(), fortranE(y, w, d).c_str(), fortranE(z, w, d).c_str(),
                  k, i, j, grid, fortranE(0.5, 15, 7).c_str(), fortranE(0.5, 15, 7).c_str(),
                  fortranE(zl, 15, 7).c_str(), step);
    return buf;
}

// MODPATH 7: (i10,7e16.8,3I10) in 7.0, (i10,7es16.7e3,3I10) in later 7.2 builds.
inline std::string mp7Record(int cell, double x, double y, double z, double time, int layer,
                             int step = 1, bool e3 = false) {
    auto real = [&](double v) { return e3 ? fortranE(v, 16, 7, true) : fortranE(v, 16, 8); };
    char buf[400];
    std::snprintf(buf, sizeof buf, "%10d%s%s%s%s%s%s%s%10d%10d%10d\n", cell, real(x).c_str(),
                  real(y).c_str(), real(z).c_str(), real(time).c_str(), real(0.5).c_str(),
                  real(0.5).c_str(), real(0.25).c_str(), layer, 1, step);
    return buf;
}

inline std::string mp7Pathline(int sequence, int group, int id, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10d%10d%10d%10d\n", sequence, group, id, count);
    return buf;
}

}  // namespace velmor::testing_support
