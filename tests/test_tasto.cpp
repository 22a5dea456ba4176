// The grammar of a key on its own: bytes as they arrive, and how many of
// them the key takes. Needs no terminal.
#include <gtest/gtest.h>

#include <string>

#include "schermata.h"
#include "tasto.h"

namespace {

struct Byte {
    std::string nome;
    std::string arrivano;
    std::size_t presi;
};

void PrintTo(const Byte& b, std::ostream* os) { *os << visibile(b.arrivano); }

class UnTasto : public testing::TestWithParam<Byte> {};

TEST_P(UnTasto, PrendeSoloISuoiByte)
{
    struct Arrivo {
        const std::string& arrivano;
        std::size_t presi;
    } arrivo = {GetParam().arrivano, 1};
    auto seguente = [](unsigned char& byte, void* da_dove) {
        Arrivo& a = *static_cast<Arrivo*>(da_dove);
        if (a.presi == a.arrivano.size())
            return false; // nothing more in time
        byte = static_cast<unsigned char>(a.arrivano[a.presi++]);
        return true;
    };
    resto_del_tasto(static_cast<unsigned char>(arrivo.arrivano[0]), seguente, &arrivo);
    EXPECT_EQ(arrivo.presi, GetParam().presi);
}

INSTANTIATE_TEST_SUITE_P(
    Grammatica, UnTasto,
    testing::Values(
        // plain bytes
        Byte{"lettera", "qz", 1}, Byte{"invio", "\rz", 1}, Byte{"ctrl_s", "\x13z", 1},
        Byte{"backspace", "\x7fz", 1},
        // Esc alone, Alt with Esc, [, O, x and è
        Byte{"esc", "\x1b", 1}, Byte{"alt_esc", "\x1b\x1b", 2}, Byte{"alt_parentesi", "\x1b[", 2},
        Byte{"alt_o", "\x1bO", 2}, Byte{"alt_x", "\x1bxz", 2},
        Byte{"alt_e_accentata", "\x1b\xc3\xa8z", 3},
        // control sequences, an intermediate byte among them (the cursor's shape)
        Byte{"freccia", "\x1b[Az", 3}, Byte{"ctrl_freccia", "\x1b[1;5Cz", 6},
        Byte{"f5", "\x1b[15~z", 5}, Byte{"forma_del_cursore", "\x1b[1 qz", 5},
        // the Linux console's F-keys
        Byte{"f1_console_linux", "\x1b[[Az", 4}, Byte{"f5_console_linux", "\x1b[[Ez", 4},
        Byte{"console_linux_a_meta", "\x1b[[", 3},
        // ESC O, alone and with a modifier
        Byte{"f1", "\x1bOPz", 3}, Byte{"shift_f1", "\x1bO2Pz", 4},
        // rxvt: Shift and Ctrl with F-keys, Alt with a sequence; no Alt with Alt
        Byte{"shift_f1_rxvt", "\x1b[23$z", 5}, Byte{"ctrl_f1_rxvt", "\x1b[11^z", 5},
        Byte{"alt_freccia_rxvt", "\x1b\x1b[Az", 4}, Byte{"alt_f1_rxvt", "\x1b\x1bOPz", 4},
        Byte{"tre_esc", "\x1b\x1b\x1bz", 3},
        // UTF-8, from the first lead byte of each length to the last
        Byte{"e_accentata", "\xc3\xa8z", 2}, Byte{"ultimo_di_due_byte", "\xdf\xbfz", 2},
        Byte{"euro", "\xe2\x82\xacz", 3}, Byte{"esclamativo_largo", "\xef\xbc\x81z", 3},
        Byte{"emoji", "\xf0\x9f\x98\x80z", 4}, Byte{"ultimo_di_unicode", "\xf4\x8f\xbf\xbfz", 4},
        // a character cut short
        Byte{"e_accentata_a_meta", "\xc3", 1}, Byte{"euro_a_meta", "\xe2\x82", 2},
        // Latin-1: the byte after a lead is no continuation
        Byte{"latin1_e_accentata", "\xe8zz", 2}, Byte{"latin1_due_accentate", "\xe8\xe9z", 2},
        // no lead byte: a continuation, overlong leads, beyond Unicode
        Byte{"continuazione_sola", "\xa8z", 1}, Byte{"lungo_c0", "\xc0\x80z", 1},
        Byte{"lungo_c1", "\xc1\xbfz", 1}, Byte{"oltre_unicode", "\xf5\x80\x80\x80z", 1},
        Byte{"byte_ff", "\xffz", 1},
        // a byte that fits no sequence ends it
        Byte{"sequenza_con_a_capo", "\x1b[1\n", 4}, Byte{"sequenza_con_utf8", "\x1b[1\xc3z", 4}),
    [](const testing::TestParamInfo<Byte>& i) { return i.param.nome; });

} // namespace
