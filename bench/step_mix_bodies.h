// The loop bodies of step_mix.cpp, written by step_mix.py: do not edit.
#pragma once

#define TW_FRAME_ADDS_CONVERTS \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n"

#define TW_FRAME_VECTOR_OPS \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n"

#define TW_FRAME_ADD_UNIT_OPS \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcmppd $3, %%zmm28, %%zmm14, %%k1\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcmppd $3, %%zmm28, %%zmm15, %%k2\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcmppd $3, %%zmm28, %%zmm16, %%k3\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcmppd $3, %%zmm28, %%zmm17, %%k1\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vcmppd $3, %%zmm28, %%zmm18, %%k2\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vcmpps $3, %%ymm28, %%ymm14, %%k1\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcmpps $3, %%ymm28, %%ymm15, %%k2\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcmpps $3, %%ymm28, %%ymm16, %%k3\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n"

#define TW_LARGE_ADDS_CONVERTS \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n"

#define TW_LARGE_VECTOR_OPS \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vunpcklps %%ymm30, %%ymm20, %%ymm20\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vunpckhps %%ymm30, %%ymm21, %%ymm21\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vshufps $0x44, %%ymm30, %%ymm22, %%ymm22\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vshufps $0xee, %%ymm30, %%ymm23, %%ymm23\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n" \
    "vunpcklps %%ymm30, %%ymm24, %%ymm24\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vmulpd %%zmm29, %%zmm16, %%zmm16\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vmulpd %%zmm29, %%zmm17, %%zmm17\n" \
    "vunpckhps %%ymm30, %%ymm25, %%ymm25\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vmulpd %%zmm29, %%zmm18, %%zmm18\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vshufps $0x44, %%ymm30, %%ymm26, %%ymm26\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vmulpd %%zmm29, %%zmm19, %%zmm19\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vmulpd %%zmm29, %%zmm14, %%zmm14\n" \
    "vinsertf32x4 $1, %%xmm30, %%ymm27, %%ymm27\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vmulpd %%zmm29, %%zmm15, %%zmm15\n"

#define TW_LARGE_ADD_UNIT_OPS \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vcmppd $3, %%zmm28, %%zmm14, %%k1\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vpsllq $62, %%zmm20, %%zmm20\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcmppd $3, %%zmm28, %%zmm15, %%k2\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcmppd $3, %%zmm28, %%zmm16, %%k3\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcmppd $3, %%zmm28, %%zmm17, %%k1\n" \
    "vpsllq $62, %%zmm21, %%zmm21\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcmppd $3, %%zmm28, %%zmm18, %%k2\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vcmppd $3, %%zmm28, %%zmm19, %%k3\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vpsllq $62, %%zmm22, %%zmm22\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcmppd $3, %%zmm28, %%zmm14, %%k1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcmppd $3, %%zmm28, %%zmm15, %%k2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vpsllq $62, %%zmm23, %%zmm23\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcmppd $3, %%zmm28, %%zmm16, %%k3\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm11, %%ymm11\n vcvtps2pd %%ymm11, %%zmm11\n" \
    "vcmppd $3, %%zmm28, %%zmm17, %%k1\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vcvtpd2ps %%zmm6, %%ymm6\n vcvtps2pd %%ymm6, %%zmm6\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vcmppd $3, %%zmm28, %%zmm18, %%k2\n" \
    "vpsllq $62, %%zmm24, %%zmm24\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm7, %%ymm7\n vcvtps2pd %%ymm7, %%zmm7\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcmpps $3, %%ymm28, %%ymm14, %%k1\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcvtps2pd %%ymm13, %%zmm13\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm8, %%ymm8\n vcvtps2pd %%ymm8, %%zmm8\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vcmpps $3, %%ymm28, %%ymm15, %%k2\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vcvtpd2ps %%zmm9, %%ymm9\n vcvtps2pd %%ymm9, %%zmm9\n" \
    "vpsllq $62, %%zmm25, %%zmm25\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n" \
    "vaddpd %%zmm28, %%zmm5, %%zmm5\n" \
    "vcvtps2pd %%ymm12, %%zmm12\n" \
    "vaddpd %%zmm28, %%zmm0, %%zmm0\n" \
    "vaddpd %%zmm28, %%zmm1, %%zmm1\n" \
    "vcmpps $3, %%ymm28, %%ymm16, %%k3\n" \
    "vcvtpd2ps %%zmm10, %%ymm10\n vcvtps2pd %%ymm10, %%zmm10\n" \
    "vaddpd %%zmm28, %%zmm2, %%zmm2\n" \
    "vaddpd %%zmm28, %%zmm3, %%zmm3\n" \
    "vaddpd %%zmm28, %%zmm4, %%zmm4\n"
