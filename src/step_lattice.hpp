// The states of one draw whose state n steps on draws another, worked out, not looked up. A
// state s = k1 2^16 + x (x below 2^16) goes in n steps to base + a x modulo 2^31, a and base
// from the map of n steps; it draws k2 where a x - want modulo 2^31 is below 2^16, want =
// k2 2^16 - base. The points (x, a x - want + m 2^31), m any whole number, are a lattice of
// determinant 2^31 shifted, and those wanted lie in a square of side 2^16: two on average.
// In a basis of the lattice reduced by Lagrange's steps the square spans a few of its cells,
// so the points in it are found among the few whole coordinates around its centre's: a few
// multiplies, where a table sorted by a x takes 192 KiB a step and a build of 2^16 entries.
#pragma once

#include "random.hpp"

#include <cstdint>

namespace powerlaw {

// A basis u, v of the points (x, a x + m 2^31): u the shorter, u_x v_y - u_y v_x = 2^31; and
// the coordinates looked at either side of the square's centre's, along u (ri) and along v
// (rj): the square's corners lie within (|v_x| + |v_y|) / 2^16 of its centre in u's
// coordinate and (|u_x| + |u_y|) / 2^16 in v's, and the centre's coordinates are rounded.
struct StepLattice {
    std::int64_t ux, uy, vx, vy;
    std::int64_t ri, rj;
};

constexpr std::int64_t lattice_side = std::int64_t{1} << 16; // the x of a draw, and its window
constexpr std::int64_t lattice_det = std::int64_t{1} << 31;  // the cycle of states' low 31 bits

// Lagrange's reduction, from the basis (1, a) and (0, 2^31), a taken within 2^30 of 0: the
// shorter less the nearest multiple of the other, until neither shortens. Every product is
// below 2^63: the norms start at 2^62 and only fall.
constexpr StepLattice step_lattice(std::uint32_t multiplier) {
    std::int64_t a = multiplier & rand_low31;
    if (a > lattice_det / 2) a -= lattice_det;
    std::int64_t ux = 1, uy = a, vx = 0, vy = lattice_det;
    const auto norm = [](std::int64_t x, std::int64_t y) { return x * x + y * y; };
    for (;;) {
        const std::int64_t nu = norm(ux, uy);
        // The nearest whole number to (u . v) / |u|^2, rounded down.
        const std::int64_t twice = 2 * (ux * vx + uy * vy) + nu, d = 2 * nu;
        const std::int64_t q = twice >= 0 ? twice / d : -((-twice + d - 1) / d);
        vx -= q * ux, vy -= q * uy;
        if (norm(vx, vy) >= nu) break;
        const std::int64_t x = ux, y = uy;
        ux = vx, uy = vy, vx = x, vy = y;
    }
    if (ux * vy - uy * vx < 0) vx = -vx, vy = -vy;
    const auto abs = [](std::int64_t z) { return z < 0 ? -z : z; };
    return {ux,
            uy,
            vx,
            vy,
            (abs(vx) + abs(vy) + lattice_side / 2) / lattice_side,
            (abs(ux) + abs(uy) + lattice_side / 2) / lattice_side};
}

// The coordinates looked at: (2 ri + 1) (2 rj + 1), 9 to 15 for the steps up to 16.
constexpr std::int64_t lattice_cells(const StepLattice& l) {
    return (2 * l.ri + 1) * (2 * l.rj + 1);
}

// The point of the shifted lattice, from its point (0, -want), nearest the square's centre
// (2^15, 2^15): at that centre's coordinates rounded, i0 = (c x v) / 2^31 and j0 = (u x c) / 2^31
// for c = (2^15, 2^15 + want). Within (|u_x| + |v_x|) / 2 of the centre, and as near in y.
struct LatticePoint {
    std::int64_t x, y;
};
constexpr LatticePoint nearest_to_centre(const StepLattice& l, std::uint32_t want) {
    const std::int64_t cx = lattice_side / 2, cy = lattice_side / 2 + std::int64_t{want};
    const std::int64_t i0 = (cx * l.vy - cy * l.vx + lattice_det / 2) >> 31;
    const std::int64_t j0 = (l.ux * cy - l.uy * cx + lattice_det / 2) >> 31;
    return {i0 * l.ux + j0 * l.vx, i0 * l.uy + j0 * l.vy - want};
}

// Whether a point is in the square: its x below 2^16, and a x - want modulo 2^31 too.
constexpr bool in_square(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) < std::uint64_t{lattice_side} &&
           static_cast<std::uint64_t>(y) < std::uint64_t{lattice_side};
}

// Calls f(x) for each x below 2^16 with a x - want modulo 2^31 below 2^16, each once, in no
// particular order.
template <typename F> constexpr void each_low_part(const StepLattice& l, std::uint32_t want, F f) {
    const LatticePoint p = nearest_to_centre(l, want);
    for (std::int64_t di = -l.ri; di <= l.ri; ++di)
        for (std::int64_t dj = -l.rj; dj <= l.rj; ++dj) {
            const std::int64_t x = p.x + di * l.ux + dj * l.vx, y = p.y + di * l.uy + dj * l.vy;
            if (in_square(x, y)) f(static_cast<std::uint32_t>(x));
        }
}

// A pair's third line as well: the state 2n steps on draws k3 where a2 x - want2 modulo 2^31
// is below 2^16 too. The points (x, a x - want + m 2^31, a2 x - want2 + m2 2^31) are a lattice
// of determinant 2^62 shifted, and those wanted lie in a cube of side 2^16, which holds one in
// some 2^14 of them: nearly every pair's cube holds none, and is told so from its centre's
// coordinates in a basis reduced by Lenstra, Lenstra and Lovasz's steps (some 2^21 long, 30
// times the cube's side). A point in the cube is within 2^15 of its centre in x, y and z, so
// each of its coordinates is within reach = 2^15 (|r_x| + |r_y| + |r_z|) of the centre's, r the
// dual basis's vector; the centre's coordinates times the determinant are r . c, of which the
// low 64 bits say how far each lies from a whole number. A cube whose centre is within reach
// of a point in every coordinate, one pair in some thousands, is searched in the square.
struct StepCube {
    std::int64_t b[3][3];    // the basis, b[i] the i-th vector (x, y, z)
    std::uint64_t r[3][3];   // the dual basis times the determinant, b[j] x b[k], modulo 2^64
    std::uint64_t centre[3]; // r[i] . (2^15, 2^15, 2^15), modulo 2^64
    std::uint64_t reach[3];  // as above, times the determinant's 2^62
};

constexpr std::int64_t cube_det = lattice_det * lattice_det;

namespace lattice_detail {
constexpr std::int64_t centred(std::uint32_t multiplier) {
    std::int64_t a = multiplier & rand_low31;
    return a > lattice_det / 2 ? a - lattice_det : a;
}
constexpr double dot(const double (&u)[3], const double (&v)[3]) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
constexpr std::int64_t nearest(double z) {
    return static_cast<std::int64_t>(z < 0 ? z - 0.5 : z + 0.5);
}
constexpr std::int64_t magnitude(std::int64_t z) { return z < 0 ? -z : z; }
} // namespace lattice_detail

// The reduction (delta 0.99) from the basis (1, a, a2), (0, 2^31, 0), (0, 0, 2^31), its
// Gram-Schmidt vectors in double, which steer it only: each step on the basis is whole numbers,
// so it stays a basis of the lattice whatever their rounding (step_cube_holds checks it).
constexpr StepCube step_cube(std::uint32_t a, std::uint32_t a2) {
    using namespace lattice_detail;
    StepCube c{
        {{1, centred(a), centred(a2)}, {0, lattice_det, 0}, {0, 0, lattice_det}}, {}, {}, {}};
    auto& b = c.b;
    double star[3][3] = {}, mu[3][3] = {};
    const auto orthogonalize = [&] {
        for (int i = 0; i < 3; ++i) {
            for (int d = 0; d < 3; ++d) star[i][d] = static_cast<double>(b[i][d]);
            for (int j = 0; j < i; ++j) {
                double bi[3] = {};
                for (int d = 0; d < 3; ++d) bi[d] = static_cast<double>(b[i][d]);
                mu[i][j] = dot(bi, star[j]) / dot(star[j], star[j]);
                for (int d = 0; d < 3; ++d) star[i][d] -= mu[i][j] * star[j][d];
            }
        }
    };
    for (int k = 1, rounds = 0; k < 3 && rounds < 1000; ++rounds) {
        for (int j = k - 1; j >= 0; --j) {
            orthogonalize();
            const std::int64_t q = nearest(mu[k][j]);
            for (int d = 0; d < 3; ++d) b[k][d] -= q * b[j][d];
        }
        orthogonalize();
        if (dot(star[k], star[k]) >=
            (0.99 - mu[k][k - 1] * mu[k][k - 1]) * dot(star[k - 1], star[k - 1])) {
            ++k;
        } else {
            for (int d = 0; d < 3; ++d) {
                const std::int64_t t = b[k][d];
                b[k][d] = b[k - 1][d], b[k - 1][d] = t;
            }
            k = k > 1 ? k - 1 : 1;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const auto& u = b[(i + 1) % 3];
        const auto& v = b[(i + 2) % 3];
        const std::int64_t cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                       u[0] * v[1] - u[1] * v[0]};
        std::int64_t sum = 0;
        for (int d = 0; d < 3; ++d) {
            c.r[i][d] = static_cast<std::uint64_t>(cross[d]);
            sum += magnitude(cross[d]);
        }
        c.centre[i] =
            (c.r[i][0] + c.r[i][1] + c.r[i][2]) * static_cast<std::uint64_t>(lattice_side / 2);
        c.reach[i] = static_cast<std::uint64_t>(sum) * static_cast<std::uint64_t>(lattice_side / 2);
    }
    return c;
}

// Whether the cube's basis is one of the lattice of a and a2: each vector in it, and their
// determinant +-2^62 (worked out modulo 2^64, where it is exact); and whether its reach leaves
// each coordinate at most one whole number near the centre's, and within 2^61 (so that a
// distance modulo 2^62 is told). The search at a step asks it of each step it has a cube for.
constexpr bool step_cube_holds(const StepCube& c, std::uint32_t a, std::uint32_t a2) {
    for (const auto& v : c.b) {
        const std::int64_t x = v[0];
        if (((v[1] - x * lattice_detail::centred(a)) % lattice_det) != 0 ||
            ((v[2] - x * lattice_detail::centred(a2)) % lattice_det) != 0)
            return false;
    }
    std::uint64_t det = 0;
    for (int d = 0; d < 3; ++d) det += static_cast<std::uint64_t>(c.b[0][d]) * c.r[0][d];
    if (det != std::uint64_t{1} << 62 && det != 0 - (std::uint64_t{1} << 62)) return false;
    for (const std::uint64_t reach : c.reach)
        if (reach >= std::uint64_t{1} << 60) return false;
    return true;
}

// Whether the cube of want and want2 may hold a point: false only where it holds none.
constexpr bool cube_may_hold(const StepCube& c, std::uint32_t want, std::uint32_t want2) {
    for (int i = 0; i < 3; ++i) {
        // r . (c - o) for o = (0, -want, -want2), modulo 2^64; its distance from a multiple of
        // 2^62 in the low 62 bits, signed.
        const std::uint64_t z = c.centre[i] + c.r[i][1] * want + c.r[i][2] * want2;
        const auto d = static_cast<std::int64_t>(z << 2) >> 2;
        if (static_cast<std::uint64_t>(d < 0 ? -d : d) > c.reach[i]) return false;
    }
    return true;
}

} // namespace powerlaw
